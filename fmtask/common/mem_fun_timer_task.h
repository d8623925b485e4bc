// The timer task that binds a timer object's TimeOut to the host's task manager. A call that starts
// while the previous call through the same task is still running is refused (run returns 1 without
// calling the member), so one task never runs its member twice at once; two tasks bound to the same
// object do not hold each other back.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "fm_common/timer_task.h"

namespace Norvfm {

// T is the timer class; F a pointer to its member taking the timer id (an int or a long) and
// returning int.
template <class T, class F>
class MemFunTimerTaskNoReEnter : public TimerTask {
  public:
    // The object is not owned and must outlive the task.
    MemFunTimerTaskNoReEnter(const std::string& name, T* object, F memFun)
        : TimerTask(name), m_pObject(object), m_pMemFun(memFun) {}
    ~MemFunTimerTaskNoReEnter() override { m_pObject = nullptr; }
    MemFunTimerTaskNoReEnter(const MemFunTimerTaskNoReEnter&) = delete;
    MemFunTimerTaskNoReEnter& operator=(const MemFunTimerTaskNoReEnter&) = delete;

    // The member's result, or 1 when a call through this task is still running. The flag is tested
    // and set in one step and cleared however the member ends, also when it throws (the exception
    // goes on to the task manager, and the next period runs the member again).
    int run(int timerId) override {
        if (m_bRunning.exchange(true, std::memory_order_acq_rel)) return 1;
        RunningScope scope(m_bRunning);
        return (m_pObject->*m_pMemFun)(timerId);
    }

  private:
    class RunningScope {
      public:
        explicit RunningScope(std::atomic<bool>& running) : m_running(running) {}
        ~RunningScope() { m_running.store(false, std::memory_order_release); }
        RunningScope(const RunningScope&) = delete;
        RunningScope& operator=(const RunningScope&) = delete;

      private:
        std::atomic<bool>& m_running;
    };

    T* m_pObject;
    F m_pMemFun;
    std::atomic<bool> m_bRunning{false};
};

// A new task for the task manager; whatever the manager does not take from the pointer is freed
// with it.
template <class T, class F>
std::unique_ptr<MemFunTimerTaskNoReEnter<T, F>> makeMemFunTimerTaskNoReEnter(const std::string& name,
                                                                             T* object, F memFun) {
    return std::make_unique<MemFunTimerTaskNoReEnter<T, F>>(name, object, memFun);
}

}  // namespace Norvfm
