// The current-alarm service: attribute changes by log id.
#include "call_journal.h"
#include "fm_persistence/alarm_attributes.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CurAlmMgr::setAlarmAttrByLogId(const AlarmAttribute_t& attr, std::list<int32_t>& notCurrent,
                                       ChangeOp& op, bool passThrough, bool) {
    host::Journal("CurAlmMgr::setAlarmAttrByLogId", host::JoinItems(attr.lstCsn));
    m_passThroughFlags.Add(passThrough);
    AlmRecord_t probe;
    if (!host::ApplyAttributes(attr.lstNV, probe)) return FM_PARA_ERROR;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (int32_t csn : attr.lstCsn) {
        auto it = m_alarms.find(csn);
        if (it == m_alarms.end()) {
            notCurrent.push_back(csn);
            continue;
        }
        op.almListBf.push_back(AlmPtr(new AlmRecord_t(*it->second)));
        host::ApplyAttributes(attr.lstNV, *it->second);
        op.almListAf.push_back(AlmPtr(new AlmRecord_t(*it->second)));
    }
    return FM_OK;
}

bool CurAlmMgr::isDumpingLogs(const std::list<int32_t>& csns) {
    host::Journal("CurAlmMgr::isDumpingLogs", host::JoinItems(csns));
    return m_dumpingLogs;
}

void CurAlmMgr::setAlmChangeFlg(const AlarmAttribute_t&, AlmRecord_t& record, long oldFlag) {
    m_changeFlagCalls.Add(ChangeFlagCall{record.csn, oldFlag, record.para8});
}

}  // namespace Norvfm
