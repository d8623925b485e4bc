#include "common/id_map_notify.h"

#include "fm_client/alm_info_notify.h"
#include "fm_common/common_event_sender.h"

namespace Norvfm {

namespace {
// The operation id of an id-map change; neither an error code nor a session goes with it.
constexpr int32_t kOtherNotifyIdMapChanged = 62;
}  // namespace

int32_t SendIdMapChanged(const std::string& kind, const std::string& caller) {
    CAlmInfoNotify notify;
    notify.setOperationID(kOtherNotifyIdMapChanged);
    notify.setErrorCode(-1);
    notify.setSessionID(-1);
    notify.setAddition(kind);
    return CCommonEventSender::instance()->sendEMEvent(notify, caller);
}

}  // namespace Norvfm
