#include "fm_common/thread_task.h"

#include <exception>

#include "common_log/trace_client.h"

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

int CThreadTask::svc() {
    while (m_status == FM_TASK_STATUS_RUNNING) {
        try {
            ProcessTask();
        } catch (const std::exception& e) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CThreadTask::svc, task %s pass threw: %s",
                               m_name.c_str(), e.what());
        } catch (...) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                               "CThreadTask::svc, task %s pass threw some exception!", m_name.c_str());
        }
    }
    return 0;
}

void CThreadTask::finalize() {}

void CThreadTask::stop() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_stopMutex);
    if (m_status == FM_TASK_STATUS_INIT) m_status = FM_TASK_STATUS_STOPPED;
    if (m_status != FM_TASK_STATUS_RUNNING) return;
    m_status = FM_TASK_STATUS_STOPPING;
    WakeUpThread();
    wait();
    m_status = FM_TASK_STATUS_STOPPED;
}

}  // namespace Norvfm
