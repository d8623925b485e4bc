// The event-log service.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "fm_persistence/alarm_operator_base.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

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
    // Rereads the information of the event-log tables and traces it.
    virtual void getAllEventLogTableInfos();
};

}  // namespace Norvfm
