#include "fm_business/ne_auto_syn_attr_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CNEAutoSynAttrMgr, instance)

CNEAutoSynAttrMgr::~CNEAutoSynAttrMgr() = default;

void CNEAutoSynAttrMgr::delMO(const std::string& oid) {
    host::Journal("CNEAutoSynAttrMgr::delMO", oid);
}

}  // namespace Norvfm
