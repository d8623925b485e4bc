// The host task manager: periodic timers on a pool of timer threads, and one worker thread for
// one-shot jobs (message packs).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fm_common/timer_task.h"
#include "fmhost_export.h"
#include "fmtask/fm_msg_pack.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFMTaskMgr {
  public:
    CFMTaskMgr();
    // Stops the timers and the worker; packs still queued are run, so no argument leaks.
    virtual ~CFMTaskMgr();
    CFMTaskMgr(const CFMTaskMgr&) = delete;
    CFMTaskMgr& operator=(const CFMTaskMgr&) = delete;

    FMHOST_SERVICE(CFMTaskMgr, Instance);

    // Takes the pack; its callback runs once on the worker, then the pack is deleted.
    virtual int32_t PutMsg(CFMMsgPack* pack);

    // Takes the task out of the pointer and runs it once per period (seconds, at least 1) from one
    // period after now. Returns the timer id (from 1, rising, never reused), or 0 when nothing was
    // taken (the task stays with the caller).
    virtual int32_t RegisteTimerTask(std::unique_ptr<TimerTask>& task, int flag, int32_t periodSeconds);
    // Stops the timer and deletes its task, waiting for a run in progress unless called from that
    // run. FM_FAIL for an unknown id.
    virtual int32_t UnRegisteTimerTask(int32_t timerId);

    // --- stand-in control (tests, example host) ---
    // Runs the timer's task now on the calling thread; its result, or -1 for an unknown id.
    int FireTimer(int32_t timerId);
    bool HasTimer(int32_t timerId) const;
    size_t TimerCount() const;
    // The period (seconds) and the task's name of a registered timer; -1 and "" for an unknown id.
    int32_t TimerPeriod(int32_t timerId) const;
    std::string TimerName(int32_t timerId) const;
    // Waits until no pack is queued or running; false when the bound passed first.
    bool WaitForPacks(int timeoutMs);

  private:
    struct Timer {
        std::unique_ptr<TimerTask> task;
        int32_t period;
        std::chrono::steady_clock::time_point due;
        int running = 0;
        bool removed = false;
    };

    void timerLoop();
    void workerLoop();
    int runTimer(int32_t id, const std::shared_ptr<Timer>& timer);
    static void runPack(CFMMsgPack* pack);

    mutable std::mutex m_timerMutex;
    std::condition_variable m_timerCond;      // schedule changed, or stop
    std::condition_variable m_timerDoneCond;  // a run ended
    std::map<int32_t, std::shared_ptr<Timer>> m_timers;
    int32_t m_nextTimerId = 1;
    bool m_stopTimers = false;
    std::vector<std::thread> m_timerThreads;

    std::mutex m_packMutex;
    std::condition_variable m_packCond;
    std::condition_variable m_packIdleCond;
    std::deque<CFMMsgPack*> m_packs;
    bool m_packRunning = false;
    bool m_stopWorker = false;
    std::thread m_worker;
};

}  // namespace Norvfm
