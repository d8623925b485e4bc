/*
 * Runs the correlation threads, one for each engine, and manages the life of the single task that
 * owns them. A thread is bound to an engine on its first pass; each pass takes a batch from that
 * engine's input side and either correlates it or moves it straight to the output side. Instance
 * hands out a plain pointer, whereas LeaseCorrelateTask goes through a gate that Destroy waits on
 * before it stops the threads. The thread-to-engine map is static and has its own lock, separate
 * from the instance mutex.
 */
#include "fmtask/correlate_task.h"

#include <ace/Guard_T.h>

#include <chrono>
#include <memory>

#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/service_stop.h"
#include "common/singleton.h"
#include "common/task_pass.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_common/correlate_maintain.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {
// An engine holding this many objects or more is not fed; its thread polls once a second instead.
constexpr long kEngineObjectLimit = 7000;
constexpr uint32_t kEngineFullPauseMs = 1000;
// An empty fetch quicker than this did not wait: the input side is closed (or was just woken).
constexpr std::chrono::microseconds kClosedFetchTime{500};

// Shared by LeaseCorrelateTask and Destroy; both must use the same gate, or Destroy could not wait
// for leases still held.
SingletonGate g_gate;
}  // namespace

std::atomic<CCorrelateTask*> CCorrelateTask::m_pInstance{nullptr};
ACE_Thread_Mutex CCorrelateTask::m_InstanceMutex;
std::map<int32_t, int32_t> CCorrelateTask::mapThreadID2EngineID;
ACE_RW_Thread_Mutex CCorrelateTask::m_ThreadID2EngineIDMutex;
// Changed only under the write lock of m_ThreadID2EngineIDMutex. Destroy does not reset it, and
// the modulo in GetEngineID brings it back into range.
int32_t CCorrelateTask::m_lEngineIDAllocator = 0;

CCorrelateTask::CCorrelateTask(const std::string& name, long threadCount)
    : CThreadTask(name, threadCount), m_bEngineSwitch(false) {
    // The rules are in place before any pass runs, since Create calls open() only after
    // construction.
    loadUserCorRules();
    loadInnerCorRules();
    // Read once for this task: the tag has to be set before the task is created, as ProcessTask
    // looks only at the member.
    m_bEngineSwitch = CCorrelateMaintain::instance()->GetEngineSwitchTag();
    FMTRACE(TRACE_PROGRESS, "CCorrelateTask:EngineSwitch[%d]", m_bEngineSwitch ? 1 : 0);
    LiveLibraryTasks().fetch_add(1);
}

CCorrelateTask::~CCorrelateTask() {
    // No pass may run on a task that is going away.
    stop();
    LiveLibraryTasks().fetch_sub(1);
    unloadUserCorRules();
}

CCorrelateTask* CCorrelateTask::Create() {
    // Set first because the thread count on the next line is read back from it; the two must match
    // for each engine to get its own thread.
    CCorrelateEngine::setEngineNum(CorrelationEngineCount("CCorrelateTask::Instance"));
    std::unique_ptr<CCorrelateTask> task(
        new CCorrelateTask("CCorrelateTask_Task", CCorrelateEngine::getEngineNum()));
    // Until release() the unique_ptr owns the task, so an exception from open() deletes it instead
    // of leaking it.
    task->open(0);
    return task.release();
}

// Null after an exception, so callers have to check the result.
CCorrelateTask* CCorrelateTask::Instance() {
    try {
        return HostInstance(m_pInstance, m_InstanceMutex, &CCorrelateTask::Create);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::Instance, throw some exception!");
        return nullptr;
    }
}

void CCorrelateTask::Destroy() {
    try {
        // The mutex is held to the end, so no new instance registers rules while this one goes.
        ACE_Guard<ACE_Thread_Mutex> guard(m_InstanceMutex);
        // Declared after the guard and so destroyed before it: the destructor, which unloads the
        // user rules, still runs under the instance mutex.
        std::unique_ptr<CCorrelateTask> task(RetireInstanceLocked(m_pInstance, g_gate));
        if (!task) return;
        // The MO-delete thread may be inside delMo; lookups take no class mutex while they hold it.
        WaitForLeases(g_gate);
        task->stop();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::Destroy, throw some exception!");
    }
}

SingletonLease<CCorrelateTask> LeaseCorrelateTask() {
    try {
        return LeaseInstance(CCorrelateTask::m_pInstance, CCorrelateTask::m_InstanceMutex, g_gate,
                             !ServiceStopping(), &CCorrelateTask::Create);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::Instance, throw some exception!");
        // A failure gives a default-constructed lease instead of an exception.
        return SingletonLease<CCorrelateTask>();
    }
}

// Numbers are given in order of first call: with 4 engines the first four threads get 0, 1, 2 and
// 3, and a fifth would get 0 again. Known threads need only the read lock.
int32_t CCorrelateTask::GetEngineID(int32_t threadId) {
    {
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(m_ThreadID2EngineIDMutex);
        auto it = mapThreadID2EngineID.find(threadId);
        if (it != mapThreadID2EngineID.end()) return it->second;
    }
    ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(m_ThreadID2EngineIDMutex);
    // Looked up again because no lock was held between the two guards, and another call with the
    // same id may have added the entry meanwhile.
    auto it = mapThreadID2EngineID.find(threadId);
    if (it != mapThreadID2EngineID.end()) return it->second;
    int engines = CCorrelateEngine::getEngineNum();
    // Keeps the modulo below from dividing by zero.
    if (engines < 1) engines = 1;
    const int32_t engineId = m_lEngineIDAllocator % engines;
    ++m_lEngineIDAllocator;
    mapThreadID2EngineID[threadId] = engineId;
    FMTRACE(TRACE_PROGRESS,
            "HM@%d,CCorrelateTask::GetThreadEngineID, allocate map:lThreadID(%ld)lEngineID(%ld)", engineId,
            static_cast<long>(threadId), static_cast<long>(engineId));
    return engineId;
}

int CCorrelateTask::ProcessTask() {
    FuncTraceWrapper scope("CCorrelateTask::ProcessTask");
    try {
        const int32_t engineId = GetEngineID(GetCurrentThreadId());
        CCorrelateEngine* engine = CCorrelateEngine::Instance(engineId);
        const long objects = engine->GetObjectCount();
        // Checked before the fetch, so the input stays in the buffer while the engine is full. It
        // limits when a batch is taken, not the final size: an engine at 6999 still gets a whole
        // batch.
        if (objects >= kEngineObjectLimit) {
            FMTRACE(TRACE_PROGRESS, "HM@CCorrelateTask::ProcessTask, GetObjectCount(%d) >= 7000",
                    static_cast<int>(objects));
            Sleep(kEngineFullPauseMs);
            return FM_OK;
        }

        AlmList batch;
        const auto fetchStart = std::chrono::steady_clock::now();
        CCorrelateBuff::Instance(engineId)->FetchInRecords(batch);
        if (batch.empty()) {
            // The fetch waits for input while the buffer is open; once it is closed at stop it
            // comes back empty at once, and the pause keeps the thread from spinning until it is
            // joined.
            if (std::chrono::steady_clock::now() - fetchStart < kClosedFetchTime) PauseIdlePass();
            return FM_OK;
        }
        // At stop the fetched alarms are dropped.
        if (IsSystemStopping("CCorrelateTask::ProcessTask")) return FM_OK;

        const size_t fetched = batch.size();
        // Both paths below need real records, and the direct one dereferences each handle. Of 200
        // fetched with 3 null, the trace reports 3 and 197 go on.
        batch.remove_if([](const AlmPtr& alarm) { return !alarm; });
        if (batch.size() != fetched) {
            FMTRACE(TRACE_ERROR, "CCorrelateTask::ProcessTask, dropped %d alarm handles without record",
                    static_cast<int>(fetched - batch.size()));
            if (batch.empty()) return FM_OK;
        }

        if (m_bEngineSwitch) {
            // Counted beforehand, so the trace does not depend on what correlate leaves in the
            // batch. A failed step is only traced: the batch is neither retried nor sent to the
            // output side here, and the pass still returns FM_OK.
            const int32_t handed = static_cast<int32_t>(batch.size());
            if (!GuardedStep("CCorrelateTask::ProcessTask", "correlate", [&] { engine->correlate(batch); }))
                FMTRACE(TRACE_ERROR,
                        "HM@%ld:CCorrelateTask::ProcessTask, engine failed, %d alarms not correlated",
                        static_cast<long>(engineId), handed);
        } else {
            FMTRACE(TRACE_PROGRESS, "HM@%ld:CCorrelateTask::ProcessTask,AddOut(%d) m_bEngineSwitch:%d",
                    static_cast<long>(engineId), static_cast<int>(batch.size()), m_bEngineSwitch ? 1 : 0);
            // Done before the records are put on the output side, where another thread can take
            // them.
            for (AlmPtr& alarm : batch) alarm->setAckOperator(0);
            CCorrelateBuff::AddOutRecords(batch);
        }
        return FM_OK;
    } catch (...) {
        // Static, so the correlation threads share one limiter, and the count of untraced failures
        // covers them together.
        static FailureTraceLimiter limiter;
        int32_t skipped = 0;
        if (limiter.Due(skipped))
            FMTRACE(TRACE_ERROR, "CCorrelateTask::ProcessTask, throw some exception! (%d like it not traced)",
                    skipped);
        // Without the pause, a failure that repeats on each pass would keep the thread spinning.
        PauseIdlePass();
        return FM_EXCEPTION;
    }
}

int CCorrelateTask::WakeUpThread() {
    FuncTraceWrapper scope("CCorrelateTask::WakeUpThread");
    try {
        CCorrelateBuff::Instance(GetEngineID(GetCurrentThreadId()))->WakeUpInThread();
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::WakeUpThread, throw some exception!");
        return FM_EXCEPTION;
    }
}

}  // namespace Norvfm
