// The steps the timer singletons share: the creation and release of the singleton, the hand-over of
// a TimeOut to the task manager, and the repeat rule of a pass. No exception leaves any of them.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/fm_trace.h"
#include "common/mem_fun_timer_task.h"
#include "common/singleton.h"

namespace Norvfm {
namespace timers {

// The double-checked creation; null (traced "<Class>::instance, throw some exception!") when the
// object could not be made.
template <class T, class Make>
T* Instance(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex, const char* className, Make make) {
    try {
        return DoubleCheckedInstance(instance, mutex, make);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s::instance, throw some exception!", className);
        return nullptr;
    }
}

// Unpublishes the object under the class mutex and frees it with `free` (the destructors are not
// public). The registered task is left as it is: the host unregisters it first.
template <class T, class Free>
void Destroy(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex, const char* className, Free free) {
    try {
        if (T* object = TakeInstance(instance, mutex)) free(object);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s::destroy, throw some exception!", className);
    }
}

// Hands the task to the task manager (flag 0, the interval in seconds) and returns the timer id; a
// task the manager did not take is freed here.
int32_t RegisterTask(std::unique_ptr<TimerTask> task, int32_t interval);

// A new task named `name` ("<Class>::TimeOut") that calls the timer's TimeOut, registered.
template <class T, class F>
int32_t RegisterTimeOut(const char* name, T* timer, F timeOut, int32_t interval) {
    return RegisterTask(makeMemFunTimerTaskNoReEnter(name, timer, timeOut), interval);
}

// The task manager's answer to unregistering the id.
int32_t UnRegisterTask(int32_t timerId);

// Runs a registering or unregistering step; an exception is traced ("<operation>, throw some
// exception!") and answered with FM_FAIL.
int32_t Guarded(const char* operation, const std::function<int32_t()>& step);

// One TimeOut pass under the repeat rule: the pass counts itself under its task name in the
// process-wide counter and does its work only when no other pass under the name is in progress
// (otherwise a level-3 trace and nothing else). An exception of the work is traced at level 5.
// Always 0.
int RepeatGuardedPass(const char* name, const std::function<void()>& work);

// A pass without the repeat rule; an exception is traced at level 5. Always 0.
int GuardedPass(const char* name, const std::function<void()>& work);

}  // namespace timers
}  // namespace Norvfm
