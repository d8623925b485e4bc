// The event-log service.
#pragma once

#include <memory>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CEventLogMgr {
  public:
    virtual ~CEventLogMgr();
    FMHOST_SERVICE(CEventLogMgr, instance);

    // Writes the events to the event log.
    virtual int32_t addRecords(AlmList& events);

    // Stand-in: the events written (total, and the newest handles).
    const host::BoundedLog<AlmPtr>& Written() const { return m_written; }

  private:
    host::BoundedLog<AlmPtr> m_written{10000};
};

}  // namespace Norvfm
