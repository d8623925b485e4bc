/*
 * Supplies the service instance and journals each delMO call with its oid, changing no rules.
 */
#include "fm_postexe/post_exe_rule_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CPostExeRuleMgr, instance)

CPostExeRuleMgr::~CPostExeRuleMgr() = default;

void CPostExeRuleMgr::delMO(const std::string& oid) {
    host::Journal("CPostExeRuleMgr::delMO", oid);
}

}  // namespace Norvfm
