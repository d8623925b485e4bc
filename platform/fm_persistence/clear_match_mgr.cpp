/*
 * Answers clear-matching calls by recording them and returning FM_OK; no matching takes place
 * here.
 */
#include "fm_persistence/clear_match_mgr.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMClearMatchMgr, instance)

CFMClearMatchMgr::~CFMClearMatchMgr() = default;

int32_t CFMClearMatchMgr::processEvent(int kind, const std::list<FMNameValue_t>& pairs) {
    m_log.Record("CFMClearMatchMgr::processEvent", kind, pairs);
    return FM_OK;
}

int32_t CFMClearMatchMgr::processNefdnUpdate(const std::list<FMNameValue_t>& request,
                                             const std::set<int32_t>& logIds) {
    host::Journal("CFMClearMatchMgr::processNefdnUpdate", host::JoinItems(logIds));
    // The journal line carries only the log ids; this entry keeps the request with them.
    m_nefdnUpdates.Add(NefdnUpdate{request, logIds});
    return FM_OK;
}

}  // namespace Norvfm
