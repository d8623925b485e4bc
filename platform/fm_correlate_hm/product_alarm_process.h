// The alarm-processing service: the end of the alarm road in the host.
#pragma once

#include <memory>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API ProductAlarmProcessImpl {
  public:
    virtual ~ProductAlarmProcessImpl();
    FMHOST_SERVICE(ProductAlarmProcessImpl, instance);

    virtual int32_t handleAlarm(int kind, AlmList& alarms);

    // --- stand-in control (tests, example host) ---
    // The alarms received (total, and the newest handles).
    const host::BoundedLog<AlmPtr>& Received() const { return m_received; }
    // How many of the newest alarms Received keeps (10 000 unless set); fewer keeps a long run from
    // copying a handle for most alarms it is given.
    void KeepNewest(size_t count) { m_received.SetCapacity(count); }
    // The kind of each call, in order.
    const host::BoundedLog<int>& Kinds() const { return m_kinds; }

  private:
    host::BoundedLog<AlmPtr> m_received{10000};
    host::BoundedLog<int> m_kinds{10000};
};

}  // namespace Norvfm
