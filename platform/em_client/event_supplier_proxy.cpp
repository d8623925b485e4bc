#include "em_client/event_supplier_proxy.h"

#include <omniORB4/CORBA.h>

#include "em_client/event_channel.h"
#include "em_client/orb_init.h"

namespace Norvem {

EventSupplierProxy::EventSupplierProxy(int clientType, bool flag, int connectionMode)
    : m_clientType(clientType), m_flag(flag), m_connectionMode(connectionMode) {
    InitORB();
    if (!host::EventChannel::instance()->connectSupplier(clientType, flag, connectionMode)) {
        throw CORBA::TRANSIENT(0, CORBA::COMPLETED_NO);
    }
}

EventSupplierProxy::~EventSupplierProxy() = default;

}  // namespace Norvem
