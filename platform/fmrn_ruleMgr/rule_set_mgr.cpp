#include "fmrn_ruleMgr/rule_set_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CRNRuleSetMgr, instance)

CRNRuleSetMgr::~CRNRuleSetMgr() = default;

void CRNRuleSetMgr::delMO(const std::string& oid) {
    host::Journal("CRNRuleSetMgr::delMO", oid);
}

}  // namespace Norvfm
