// The alarm-log service.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "fm_persistence/alarm_operator_base.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CAlarmLogMgr : public CAlarmOperatorBase {
  public:
    CAlarmLogMgr();
    ~CAlarmLogMgr() override;
    FMHOST_SERVICE(CAlarmLogMgr, instance);

    // Copies of the log records of the csns, by csn; results as findRows.
    virtual int32_t queryByIndex(const std::list<int32_t>& csns, std::map<int32_t, AlmRecord_t>& records,
                                 FailMap_t& failMap);
    // The same in the order of the csns given; the selector is only recorded.
    virtual int32_t queryByIndex(int selector, const std::list<int32_t>& csns,
                                 std::list<AlmRecord_t>& records, FailMap_t& failMap);
    // Appends the newest log record of the NE (by NE FDN) for each device serial number, in the
    // order given and each number once, and the numbers with no record to `notFound`. FM_OK.
    virtual int32_t getAlarmsByDevCsn(const std::string& neFdn, const std::list<int32_t>& devCsns,
                                      std::list<AlmRecord_t>& found, std::list<int32_t>& notFound);
    // Rereads the information of the alarm-log tables and traces it.
    virtual void getAllAlarmLogTableInfos();
    // The most rows the alarm log is configured to hold.
    virtual int32_t getUpperLimit();

    // --- stand-in control (tests, example host) ---
    void SetUpperLimit(int32_t limit) { m_upperLimit = limit; }

  private:
    std::atomic<int32_t> m_upperLimit{1000000};
};

}  // namespace Norvfm
