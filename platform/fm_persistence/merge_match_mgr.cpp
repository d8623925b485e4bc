/*
 * Takes merge-key events and NE FDN change requests, records them for later inspection and answers
 * FM_OK; no matching is done here.
 */
#include "fm_persistence/merge_match_mgr.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMMergeMatchMgr, instance)

CFMMergeMatchMgr::~CFMMergeMatchMgr() = default;

int32_t CFMMergeMatchMgr::processEvent(int kind, const std::list<FMNameValue_t>& pairs) {
    // Record writes the journal line too, so a separate Journal call here would enter the event
    // twice.
    m_log.Record("CFMMergeMatchMgr::processEvent", kind, pairs);
    return FM_OK;
}

int32_t CFMMergeMatchMgr::processNefdnUpdate(const std::list<FMNameValue_t>& request) {
    host::Journal("CFMMergeMatchMgr::processNefdnUpdate");
    m_nefdnUpdates.Add(request);
    return FM_OK;
}

}  // namespace Norvfm
