// A supplier's connection to the event service, through which events are pushed
// (CCommonEventSender::sendEMEvent).
#pragma once

#include "fmhost_export.h"

namespace Norvem {

class FMHOST_API EventSupplierProxy {
  public:
    // Connects to the event channel; throws CORBA::TRANSIENT when the channel refuses.
    EventSupplierProxy(int clientType, bool flag, int connectionMode);
    virtual ~EventSupplierProxy();
    EventSupplierProxy(const EventSupplierProxy&) = delete;
    EventSupplierProxy& operator=(const EventSupplierProxy&) = delete;

    int clientType() const { return m_clientType; }
    bool flag() const { return m_flag; }
    int connectionMode() const { return m_connectionMode; }

  private:
    int m_clientType;
    bool m_flag;
    int m_connectionMode;
};

}  // namespace Norvem
