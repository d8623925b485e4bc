// The security-event thread: a burst of security-object changes must end in one refresh of every
// user's managed-object information, which is slow, so the refresh is made on a thread of its own
// 3 s after a request, and the requests that arrive meanwhile collapse into one.
//
// The host constructs the task (its one thread, "CSMEventProcessTask", starts at once), publishes
// it in g_SMEvtProcessTask, and at shutdown clears the pointer and deletes the task; the destructor
// stops the thread first. The stop waits at most for the pass in progress (its 3 s pause and one
// refresh). The queue's mutex is the only lock.
#pragma once

#include <cstdint>
#include <memory>

#include "fm_common/thread_task.h"
#include "fmtask/export.h"

namespace Norvfm {

template <class T>
class CTaskBuff_T;

// The one request the producers queue and the thread acts on: refresh the managed-object
// information of all users.
constexpr int32_t SM_EVT_REFRESH_ALL_USER_MO = 1;

class FMTASK_API CSMEventProcessTask : public CThreadTask {
  public:
    // Starts the thread.
    CSMEventProcessTask();
    // Stops the thread (stop()), then releases the queue.
    ~CSMEventProcessTask() override;
    CSMEventProcessTask(const CSMEventProcessTask&) = delete;
    CSMEventProcessTask& operator=(const CSMEventProcessTask&) = delete;

    // Queues the request unless an equal one waits. FM_OK; FM_EXCEPTION when it threw.
    int32_t Add(int32_t code);
    // The stop request: releases the thread waiting for a request. 0; FM_EXCEPTION when it threw.
    // Alone (without stop()) it leaves the thread running: every later pass finds the queue
    // closed and refreshes after its pause, so the host stops the task through stop() or delete.
    int WakeUpThread() override;
    // One pass: waits for requests and empties the queue; when a refresh was asked, pauses 3 s and
    // refreshes. 0.
    int ProcessTask() override;

  private:
    std::unique_ptr<CTaskBuff_T<int32_t>> m_MsgBuff;
};

// Set by the host once the task is constructed, before it delivers security events; cleared before
// the host deletes the task. Null until then: producers test it.
extern FMTASK_API CSMEventProcessTask* g_SMEvtProcessTask;

}  // namespace Norvfm
