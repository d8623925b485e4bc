#include "fm_common/alm_exp_version_id.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(AlmExpVersionID, instance)

AlmExpVersionID::~AlmExpVersionID() = default;

int32_t AlmExpVersionID::upgradeVersion() {
    host::Journal("AlmExpVersionID::upgradeVersion");
    ++m_version;
    return FM_OK;
}

}  // namespace Norvfm
