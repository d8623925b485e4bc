// The alarm receive thread. Pass after pass it takes the correlated alarms and events out of the
// correlation buffers' output side, sends the records of deleted MOs to clear matching, applies the
// pending NE FDN changes, writes events to the event log and event post-processing, gives every
// record its integer FDN ids, lets the persistence-style filter take its share, and hands the
// alarms to alarm processing. It holds back while the service's task buffers are full and pauses
// while an NE FDN change is being applied.
//
// Host use: Instance(), Init() (reads "/norv/tazo/alarm_receive" "Task_Buff_Max_Size" and starts
// the thread); at shutdown WakeUpThread() (through the task's stop) and Destroy(), which stops the
// thread before it deletes the task.
//
// Locks: m_mutex guards the fetch flag and the pending NE FDN changes. The pass holds it for the flag
// test, through the 1 s pause while fetching is paused, and while the pending changes are applied to
// a batch, so setFetchAlmFlag and setUpdateNefdnEnd may wait about a second.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>

#include "fm_common/fm_records.h"
#include "fm_common/thread_task.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/export.h"

namespace Norvfm {

namespace test {
struct CAlmRecTaskPeer;
}

class FMTASK_API CAlmRecTask : public CThreadTask {
  public:
    // Creates the task on first use; does not start its thread.
    static CAlmRecTask* Instance();
    // Stops the thread (when running) and deletes the task.
    static void Destroy();

    // Reads the task-buffer mark and starts the thread; a second call rereads the mark only.
    int32_t Init();
    int ProcessTask() override;
    // At stop, sets the exit flag of every engine's correlation buffer and wakes their output side.
    int WakeUpThread() override;

    // False pauses the fetching while an NE FDN change is applied.
    void setFetchAlmFlag(bool bFetch);
    // Queues an NE FDN change for every record received from now on.
    void setUpdateNefdnEnd(const FdnUpdateSource& source);
    // Sets the integer FDN ids (NE, MO, link; -2 when unknown) of every record of the batch.
    void checkAlmsFdn(AlmList& records);

    int32_t GetTaskBuffMaxSize() const { return m_lTaskBuffMaxSize; }
    size_t GetPendingFdnChangeCount();

  private:
    friend struct test::CAlmRecTaskPeer;

    static std::atomic<CAlmRecTask*> m_AlmRceTask;
    static ACE_Thread_Mutex m_InstanceMutex;

    CAlmRecTask();
    ~CAlmRecTask() override;

    void getAlarms(AlmList& events, AlmList& alarms);
    void processAlarms(AlmList& alarms);

    std::atomic<int32_t> m_lTaskBuffMaxSize;
    bool m_bFetchAlm;
    ACE_Thread_Mutex m_mutex;  // guards m_bFetchAlm and m_fdnSourceList
    std::list<FdnUpdateSource> m_fdnSourceList;
    int32_t m_lC1ValueRuleExistTime;
};

}  // namespace Norvfm
