/*
 * Has the MO-delete task refresh its deleted MOs once a minute. The singleton registers its
 * TimeOut with the task manager, and each pass borrows the MO-delete task through a lease instead
 * of keeping a pointer to it. When no lease is given, the pass ends quietly and the timer stays
 * registered.
 */
#include "fmtask/timer_refresh_deleted_mos.h"

#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerRefreshDeletedMOs::TimeOut";

}  // namespace

// Atomic because the double-checked creation looks at the pointer before taking the lock;
// instance() and destroy() share the mutex below.
std::atomic<CTimerRefreshDeletedMOs*> CTimerRefreshDeletedMOs::_instance{nullptr};
ACE_Thread_Mutex CTimerRefreshDeletedMOs::m_dmtx;

CTimerRefreshDeletedMOs::CTimerRefreshDeletedMOs() : m_lInterval(60), m_lTimerID(0) {}

CTimerRefreshDeletedMOs::~CTimerRefreshDeletedMOs() = default;

CTimerRefreshDeletedMOs* CTimerRefreshDeletedMOs::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerRefreshDeletedMOs",
                            [] { return new CTimerRefreshDeletedMOs; });
}

void CTimerRefreshDeletedMOs::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerRefreshDeletedMOs",
                    [](CTimerRefreshDeletedMOs* timer) { delete timer; });
}

int CTimerRefreshDeletedMOs::RegisterTimerTask() {
    return timers::Guarded("CTimerRefreshDeletedMOs::RegisterTimerTask", [this] {
        m_lInterval = 60;
        FMTRACE(TRACE_DETAIL, "RegisterTimerTask: timer_task refreshDeletedMOs is: %d", m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerRefreshDeletedMOs::TimeOut, m_lInterval);
        return FM_OK;
    });
}

int CTimerRefreshDeletedMOs::UnRegisterTimerTask() {
    FMTRACE(TRACE_DETAIL, "CTimerRefreshDeletedMOs::UnRegisterTimerTask");
    return timers::Guarded("CTimerRefreshDeletedMOs::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CTimerRefreshDeletedMOs::TimeOut(int) {
    // The lease lives to the end of the if statement, so it is held during the whole refresh and
    // given up before the pass's count is.
    return timers::RepeatGuardedPass(kName, [] {
        // Creates and starts the MO-delete task on first use; none while the service stops or once
        // the host destroyed it, so a pass never brings it back in a shutdown.
        if (SingletonLease<CMODeleteProcess> process = LeaseMODeleteProcess()) process->refreshDeletedMOs();
    });
}

}  // namespace Norvfm
