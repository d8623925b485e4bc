// The current-alarm service: attribute changes by log id.
#include "call_journal.h"
#include "fm_persistence/alarm_attributes.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CurAlmMgr::setAlarmAttrByLogId(const AlarmAttribute_t& attr, std::list<int32_t>& notCurrent,
                                       ChangeOp& op, bool passThrough, bool) {
    // The list is named lstCsn, but its values are looked up as keys of m_alarms, which are log
    // ids.
    host::Journal("CurAlmMgr::setAlarmAttrByLogId", host::JoinItems(attr.lstCsn));
    m_passThroughFlags.Add(passThrough);
    AlmRecord_t probe;
    // The pairs are tried on a throwaway record first, so a list that is refused returns before
    // any stored alarm, notCurrent or op has been touched.
    if (!host::ApplyAttributes(attr.lstNV, probe)) return FM_PARA_ERROR;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (int32_t csn : attr.lstCsn) {
        auto it = m_alarms.find(csn);
        if (it == m_alarms.end()) {
            // An id with no current alarm does not stop the batch or change the FM_OK result, so
            // the caller has to read notCurrent to learn of it.
            notCurrent.push_back(csn);
            continue;
        }
        // The copy has to be taken before the next line, which changes the stored record in place.
        // An id given twice adds two before/after pairs, the second starting from the first's
        // outcome.
        op.almListBf.push_back(AlmPtr(new AlmRecord_t(*it->second)));
        host::ApplyAttributes(attr.lstNV, *it->second);
        op.almListAf.push_back(AlmPtr(new AlmRecord_t(*it->second)));
    }
    return FM_OK;
}

int32_t CurAlmMgr::modifyAlarmIdentifier(int32_t csn, int32_t identifier, int32_t value) {
    host::Journal("CurAlmMgr::modifyAlarmIdentifier", std::to_string(csn));
    std::lock_guard<std::mutex> guard(m_mutex);
    // Most alarms carry their csn as log id: that entry is tried before the walk.
    auto byLogId = m_alarms.find(csn);
    // The key is a log id, so the entry found may belong to an alarm with another csn, hence the
    // second test. With log id 7 holding csn 9, a call for 9 misses here and is matched by the
    // walk below.
    bool current = byLogId != m_alarms.end() && byLogId->second->csn == csn;
    for (auto it = m_alarms.begin(); !current && it != m_alarms.end(); ++it) current = it->second->csn == csn;
    if (!current) return FM_REC_NOT_FOUND;
    // The value is kept beside the alarm, not in its record, and a second call for the same csn
    // and identifier overwrites the first.
    m_identifiers[{csn, identifier}] = value;
    return FM_OK;
}

int32_t CurAlmMgr::Identifier(int32_t csn, int32_t identifier) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_identifiers.find({csn, identifier});
    // An answer of 0 means either that nothing was set or that 0 was set.
    return it == m_identifiers.end() ? 0 : it->second;
}

bool CurAlmMgr::isDumpingLogs(const std::list<int32_t>& csns) {
    host::Journal("CurAlmMgr::isDumpingLogs", host::JoinItems(csns));
    // The csns only go into the journal; the answer is one flag for the whole service.
    return m_dumpingLogs;
}

void CurAlmMgr::setAlmChangeFlg(const AlarmAttribute_t&, AlmRecord_t& record, long oldFlag) {
    m_changeFlagCalls.Add(ChangeFlagCall{record.csn, oldFlag, record.para8});
}

}  // namespace Norvfm
