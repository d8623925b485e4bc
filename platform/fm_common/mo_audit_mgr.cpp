/*
 * Answers whether auditing is on from an atomic flag, and lends out the audit object that the
 * constructor creates.
 */
#include "fm_common/mo_audit_mgr.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CMOAuditMgr, instance)

CMOAuditMgr::CMOAuditMgr() : m_audit(new CMOAuditBase) {}

CMOAuditMgr::~CMOAuditMgr() = default;

bool CMOAuditMgr::isMOAudit() {
    return m_on;
}

CMOAuditBase* CMOAuditMgr::getMoAudit() {
    return m_audit.get();
}

}  // namespace Norvfm
