#include "fm_northbound/alarm_supplier_impl_mgr.h"

#include <string>

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(AlarmSupplierImplMgr, instance)

AlarmSupplierImplMgr::~AlarmSupplierImplMgr() = default;

void AlarmSupplierImplMgr::delAlarmSupplier(int32_t sessionId, int& result) {
    host::Journal("AlarmSupplierImplMgr::delAlarmSupplier", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    result = m_suppliers.erase(sessionId) ? 0 : -1;
}

void AlarmSupplierImplMgr::AddSupplier(int32_t sessionId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_suppliers.insert(sessionId);
}

std::set<int32_t> AlarmSupplierImplMgr::Suppliers() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_suppliers;
}

}  // namespace Norvfm
