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
// Locks: m_mutex guards the fetch flag, the busy mark and the pending NE FDN changes. The pass
// holds it for the flag test, through the 1 s pause while fetching is paused, and while the pending
// changes are applied to a batch, so setFetchAlmFlag and setUpdateNefdnEnd may wait about a second.
// A pass already past the flag test when a pause begins completes its fetch (never marked busy while
// it waits there); then it waits under m_mutex while the flag is false (in 1 s steps, until the
// resume or a stop) and is busy from there to its end. setFetchAlmFlag(false) waits, releasing
// m_mutex, until no pass is busy (at most 10 s), so the caller's changes never meet records still
// under way with the old names. Nothing that takes another lock of the library runs under m_mutex.
#pragma once

#include <ace/Condition_Thread_Mutex.h>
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
template <class T>
class SingletonLease;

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

    // False pauses the fetching while an NE FDN change is applied, and returns once no pass that
    // fetched before the pause is still busy (or after 10 s, traced); true resumes it.
    void setFetchAlmFlag(bool bFetch);
    bool GetFetchAlmFlag();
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

    friend SingletonLease<CAlmRecTask> LeaseAlmRecTask();

    CAlmRecTask();
    ~CAlmRecTask() override;

    // The FDN texts of a batch, each once, and their ids.
    class FdnTextIds;

    // One walk over the fetched batch: records of deleted MOs out, events and alarms apart, the
    // FDN texts of each collected.
    void getAlarms(AlmList& events, AlmList& alarms, FdnTextIds& eventTexts, FdnTextIds& alarmTexts);
    void processAlarms(AlmList& alarms, FdnTextIds& texts);
    // Asks the ids of the collected texts and sets them on every record collected; traces its own
    // failure.
    void setFdnIds(FdnTextIds& texts);
    // After a fetch: waits while fetching is paused, then marks the pass busy.
    void waitForResumeAndMarkBusy();
    // At the end of every pass: ends the busy mark and tells a waiting pause.
    void endBusyPass();
    // The pass's task or the service stops.
    bool passStopping();

    std::atomic<int32_t> m_lTaskBuffMaxSize;
    bool m_bFetchAlm;
    ACE_Thread_Mutex m_mutex;  // guards m_bFetchAlm, m_bPassBusy and m_fdnSourceList
    std::list<FdnUpdateSource> m_fdnSourceList;
    bool m_bPassBusy;                                // a fetched batch is under way
    ACE_Condition<ACE_Thread_Mutex> m_fetchResumed;  // on m_mutex: fetching resumed, or a stop
    ACE_Condition<ACE_Thread_Mutex> m_passIdle;      // on m_mutex: the busy pass ended
    int32_t m_lC1ValueRuleExistTime;
};

}  // namespace Norvfm
