// SNMP alarm events: the alarm service hands them to the SNMP event sender, which pushes them
// through a supplier of the caller's.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvem {
class EventSupplierProxy;
}

namespace Norvfm {

// One SNMP alarm event: the alarm it announces and the event text.
struct FMHOST_API AlarmDataEvent {
    int32_t csn = 0;
    std::string text;
};

class FMHOST_API CAlmEFDImpl {
  public:
    virtual ~CAlmEFDImpl();
    FMHOST_SERVICE(CAlmEFDImpl, Instance);

    // Sends the events through the supplier; FM_OK, or FM_FAIL (nothing sent) without a supplier.
    // --- stand-in control (tests, example host) ---
    // What it sent.
    virtual int32_t SendSnmpAlmEvt(Norvem::EventSupplierProxy* proxy, std::list<AlarmDataEvent>& events);

    struct Sent {
        const Norvem::EventSupplierProxy* proxy;  // compared only, never used
        std::vector<AlarmDataEvent> events;
    };
    std::vector<Sent> SentBatches() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<Sent> m_sent;
};

}  // namespace Norvfm
