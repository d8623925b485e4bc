// Base of every worker task: built with a name and a thread count, started with open(0); each thread
// runs ProcessTask (one pass of the task's work) pass after pass until the task is stopped.
#pragma once

#include <ace/Task.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

enum FMTaskStatus {
    FM_TASK_STATUS_INIT = 0,
    FM_TASK_STATUS_RUNNING = 1,
    FM_TASK_STATUS_STOPPING = 2,
    FM_TASK_STATUS_STOPPED = 3,
};

class FMHOST_API CThreadTask : public ACE_Task_Base {
  public:
    CThreadTask(const std::string& name, long threadCount);
    // A derived task calls stop() in its own destructor: once it is gone, no pass may run.
    ~CThreadTask() override;

    // Starts the task's threads; a second call while running starts none.
    int open(void* args = 0) override;
    // One thread's life: passes until the status leaves running. A pass's exception is traced.
    int svc() override;

    virtual int ProcessTask() = 0;
    // The stop request; must release a thread blocked inside a pass.
    virtual int WakeUpThread() = 0;
    virtual void finalize();

    FMTaskStatus GetStatusGuard() const { return static_cast<FMTaskStatus>(m_status.load()); }

    // Status 2, WakeUpThread, join every thread, status 3. Not to be called from the task's own
    // threads; a no-op once stopped (or when never started).
    void stop();

    const std::string& GetTaskName() const { return m_name; }
    long GetThreadCount() const { return m_threadCount; }

  private:
    std::string m_name;
    long m_threadCount;
    std::atomic<int> m_status;
    ACE_Thread_Mutex m_stopMutex;  // serialises open and stop
};

}  // namespace Norvfm
