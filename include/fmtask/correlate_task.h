// The correlation task: one worker thread per correlation engine. Each thread is bound to an engine
// on its first pass and from then on moves that engine's new alarms from the input side of the
// engine's correlation buffer into the engine or, with correlation switched off, straight to the
// output side, where the receive task collects them.
#pragma once

#include <ace/RW_Thread_Mutex.h>
#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "fm_common/thread_task.h"
#include "fmtask/export.h"

namespace Norvfm {

class FMTASK_API CCorrelateTask : public CThreadTask {
  public:
    // Creates the task on first use: gives the engine library its engine count, builds the task
    // with one thread per engine and starts the threads before it publishes the instance.
    static CCorrelateTask* Instance();
    // Stops the task's threads (nothing to do when the host already stopped them), then deletes
    // the instance.
    static void Destroy();
    // The engine bound to the thread; a thread's first call binds it to the next engine in turn.
    static int32_t GetEngineID(int32_t threadId);

    ~CCorrelateTask() override;
    CCorrelateTask(const CCorrelateTask&) = delete;
    CCorrelateTask& operator=(const CCorrelateTask&) = delete;

    // One pass of the calling correlation thread; FM_OK.
    int ProcessTask() override;
    // Wakes the engine bound to the calling thread (binding it first when it has no engine yet);
    // FM_OK.
    int WakeUpThread() override;

    // Removes the user rules that watch the deleted NE or anything under it.
    int32_t delMo(const std::string& neOid) const;

    static std::atomic<CCorrelateTask*> m_pInstance;
    static ACE_Thread_Mutex m_InstanceMutex;
    // Thread id -> engine id; entries are added, never removed.
    static std::map<int32_t, int32_t> mapThreadID2EngineID;
    // Guards mapThreadID2EngineID and m_lEngineIDAllocator.
    static ACE_RW_Thread_Mutex m_ThreadID2EngineIDMutex;
    // Bindings made so far.
    static int32_t m_lEngineIDAllocator;

  private:
    CCorrelateTask(const std::string& name, long threadCount);
    static CCorrelateTask* Create();

    void loadUserCorRules();
    void unloadUserCorRules();
    void loadInnerCorRules();

    bool m_bEngineSwitch;  // correlation on; read once at construction
};

}  // namespace Norvfm
