// The configuration facade's instance: creation on first use, destruction, and the instance lock.
#include "fmtask/alm_attr_op.h"

#include "common/fm_trace.h"
#include "common/singleton.h"

namespace Norvfm {

std::atomic<CAlmAttrOP*> CAlmAttrOP::m_Instance{nullptr};
ACE_Thread_Mutex CAlmAttrOP::m_instMutex;

CAlmAttrOP::CAlmAttrOP() {
    FuncTraceWrapper scope("CAlmAttrOP::CAlmAttrOP");
}

CAlmAttrOP::~CAlmAttrOP() {
    FuncTraceWrapper scope("CAlmAttrOP::~CAlmAttrOP");
}

CAlmAttrOP* CAlmAttrOP::Instance() {
    try {
        // A throwing constructor leaves m_Instance null, so the caller gets null and a later call
        // tries again.
        return DoubleCheckedInstance(m_Instance, m_instMutex, [] { return new CAlmAttrOP; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmAttrOP::Instance, throw some exception!");
        return nullptr;
    }
}

void CAlmAttrOP::Destroy() {
    FuncTraceWrapper scope("CAlmAttrOP::Destroy");
    try {
        // The pointer is taken under the mutex and deleted after its release. A second Destroy
        // deletes null, which does nothing. No lease is waited for, so callers must be done with
        // the object.
        delete TakeInstance(m_Instance, m_instMutex);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmAttrOP::Destroy, throw some exception!");
    }
}

}  // namespace Norvfm
