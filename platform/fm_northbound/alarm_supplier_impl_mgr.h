// The northbound alarm suppliers, one per northbound client session.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API AlarmSupplierImplMgr {
  public:
    virtual ~AlarmSupplierImplMgr();
    FMHOST_SERVICE(AlarmSupplierImplMgr, instance);

    // Drops the supplier of a session; result is 0 when there was one, -1 otherwise.
    virtual void delAlarmSupplier(int32_t sessionId, int& result);

    // --- stand-in control (tests, example host) ---
    void AddSupplier(int32_t sessionId);
    std::set<int32_t> Suppliers() const;

  private:
    mutable std::mutex m_mutex;
    std::set<int32_t> m_suppliers;
};

}  // namespace Norvfm
