// Managed-object auditing: whether it is switched on, and the object that checks MO rights.
#pragma once

#include <atomic>
#include <memory>

#include "fm_common/mo_audit_base.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CMOAuditMgr {
  public:
    CMOAuditMgr();
    virtual ~CMOAuditMgr();
    FMHOST_SERVICE(CMOAuditMgr, instance);

    virtual bool isMOAudit();
    // The MO-audit object; owned by the manager, valid while the manager lives.
    virtual CMOAuditBase* getMoAudit();

    // --- stand-in control (tests, example host) ---
    // Switch (on by default).
    void SetMOAudit(bool on) { m_on = on; }

  private:
    std::atomic<bool> m_on{true};
    std::unique_ptr<CMOAuditBase> m_audit;
};

}  // namespace Norvfm
