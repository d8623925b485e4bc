// The event-log service.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "fm_persistence/alarm_operator_base.h"
#include "fm_persistence/alarm_query.h"
#include "fm_persistence/alarm_query_stand_in.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class CFMCounter;

class FMHOST_API CEventLogMgr : public CAlarmOperatorBase {
  public:
    CEventLogMgr();
    ~CEventLogMgr() override;
    FMHOST_SERVICE(CEventLogMgr, instance);

    // Writes the events to the event log.
    virtual int32_t addRecords(AlmList& events);
    // Copies of the log records of the csns, in the order given; results as findRows.
    virtual int32_t queryByIndex(const std::list<int32_t>& csns, std::list<AlmRecord_t>& records,
                                 FailMap_t& failMap);

    // Queries (event_log_mgr_query.cpp).
    // The csns of the event-log rows the condition selects, as CurAlmMgr::queryAlarmIndex answers
    // for the current alarms (the sort list comes first here). `option` and `counter` are only
    // recorded.
    virtual int32_t queryIndex(const std::vector<FieldSortItem_t>& sort, const TargetConditionCode& condition,
                               int32_t option, std::deque<int32_t>& csns, CFMCounter* counter);

    // Rereads the information of the event-log tables and traces it.
    virtual void getAllEventLogTableInfos();
    // The most rows the event log is configured to hold.
    virtual int32_t getUpperLimit();

    // --- stand-in control (tests, example host) ---
    void SetUpperLimit(int32_t limit) { m_upperLimit = limit; }
    // Scripts the reply of queryIndex (FM_OK: answer from the rows).
    void ScriptQuery(int32_t code, bool raise = false) { m_queryScript.Set(code, raise); }

  private:
    host::QueryScript m_queryScript;
    std::atomic<int32_t> m_upperLimit{1000000};
};

}  // namespace Norvfm
