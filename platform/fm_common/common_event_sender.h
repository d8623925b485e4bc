// Pushes events to the event service. The stand-in records every event it is given, as an
// independent copy, with the caller text, for tests and the example host. A value that carries a
// SecurityToken is never kept: its attribute is recorded with its name and an empty value.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "em_client/event_base.h"
#include "em_client/event_supplier_proxy.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

struct FMHOST_API SentEvent {
    std::string caller;
    // The supplier of the static form (compared only, never used); null for the instance form.
    const Norvem::EventSupplierProxy* proxy = nullptr;
    // A copy with a body of its own: type, source class, partition and attributes as sent.
    Norvem::EventBase event;
    // Numbers of the attributes whose values were withheld because they carried a token.
    std::vector<int32_t> withheld;
};

class FMHOST_API CCommonEventSender {
  public:
    virtual ~CCommonEventSender();
    FMHOST_SERVICE(CCommonEventSender, instance);

    // Pushes the event through the sender's own supplier; FM_OK.
    virtual int32_t sendEMEvent(Norvem::EventBase& event, const std::string& caller);
    // Pushes the event through the given supplier (pushEvent of the installed sender). A null
    // supplier is refused: a level-5 trace and FM_FAIL, nothing sent.
    static int32_t sendEMEvent(Norvem::EventSupplierProxy* proxy, Norvem::EventBase& event,
                               const std::string& caller);
    // The work of the static form, given a supplier; FM_OK.
    virtual int32_t pushEvent(Norvem::EventSupplierProxy* proxy, Norvem::EventBase& event,
                              const std::string& caller);

    // --- stand-in control (tests, example host) ---
    // What was sent, oldest first (the newest RECORD_LIMIT), each an independent copy.
    static constexpr size_t RECORD_LIMIT = 10000;
    std::vector<SentEvent> SentEvents() const;
    void ClearSentEvents();

  private:
    void record(const Norvem::EventSupplierProxy* proxy, const Norvem::EventBase& event,
                const std::string& caller);

    mutable std::mutex m_mutex;
    std::deque<SentEvent> m_sent;
};

// An independent copy of the event: header and attributes in a body of its own (attribute count 0).
// With withholdTokens, a value that carries a SecurityToken is left empty and its number listed.
FMHOST_API Norvem::EventBase CopyEvent(const Norvem::EventBase& event, bool withholdTokens,
                                       std::vector<int32_t>* withheld = nullptr);
// True when the value holds a SecurityToken anywhere inside it, or may (an Any nested in a type,
// a type too deep to look through).
FMHOST_API bool CarriesSecurityToken(const CORBA::Any& value);

}  // namespace Norvfm
