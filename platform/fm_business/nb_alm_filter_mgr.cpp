#include "fm_business/nb_alm_filter_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CNBAlmFilterMgr, instance)

CNBAlmFilterMgr::~CNBAlmFilterMgr() = default;

void CNBAlmFilterMgr::delMO(const std::string& oid, int&, int&) {
    host::Journal("CNBAlmFilterMgr::delMO", oid);
}

}  // namespace Norvfm
