#include "fm_common/thread_task.h"

#include <exception>

#include "common_log/trace_client.h"
#include "os/os_seam.h"

namespace Norvfm {

CThreadTask::CThreadTask(const std::string& name, long threadCount)
    : m_name(name), m_threadCount(threadCount < 1 ? 1 : threadCount), m_status(FM_TASK_STATUS_INIT) {}

CThreadTask::~CThreadTask() {
    if (thr_count() > 0) {
        // Last resort: the derived task did not stop its threads. Ask them to leave and wait.
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                           "CThreadTask::~CThreadTask, task %s destroyed while running", m_name.c_str());
        m_status = FM_TASK_STATUS_STOPPING;
        wait();
    }
}

int CThreadTask::open(void*) {
    ACE_Guard<ACE_Thread_Mutex> guard(m_stopMutex);
    if (m_status == FM_TASK_STATUS_RUNNING) return 0;
    m_status = FM_TASK_STATUS_RUNNING;
    int ret = activate(THR_NEW_LWP | THR_JOINABLE, static_cast<int>(m_threadCount));
    if (ret != 0) {
        m_status = FM_TASK_STATUS_STOPPED;
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                           "CThreadTask::open, task %s failed to start its threads", m_name.c_str());
    }
    return ret;
}

namespace {
// After a pass that threw: a short pause, so a call that throws every time does not spin a core,
// and a trace of the first throw and then of every 500th in a row.
constexpr uint32_t kThrownPassPauseMs = 20;
constexpr long kThrowTraceEvery = 500;
}  // namespace

int CThreadTask::svc() {
    long thrownInRow = 0;
    while (m_status == FM_TASK_STATUS_RUNNING) {
        std::string what;
        try {
            ProcessTask();
            thrownInRow = 0;
            continue;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "some exception";
        }
        if (thrownInRow++ % kThrowTraceEvery == 0)
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                               "CThreadTask::svc, task %s pass threw: %s (%ld in a row)", m_name.c_str(),
                               what.c_str(), thrownInRow);
        if (m_status == FM_TASK_STATUS_RUNNING) Sleep(kThrownPassPauseMs);
    }
    return 0;
}

void CThreadTask::finalize() {}

void CThreadTask::stop() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_stopMutex);
    if (m_status == FM_TASK_STATUS_INIT) m_status = FM_TASK_STATUS_STOPPED;
    if (m_status != FM_TASK_STATUS_RUNNING) return;
    m_status = FM_TASK_STATUS_STOPPING;
    // Whatever the wake-up does, the threads are joined: every wait of a pass is bounded.
    try {
        WakeUpThread();
    } catch (...) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CThreadTask::stop, task %s WakeUpThread threw",
                           m_name.c_str());
    }
    wait();
    m_status = FM_TASK_STATUS_STOPPED;
}

}  // namespace Norvfm
