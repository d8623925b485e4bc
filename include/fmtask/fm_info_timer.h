// Makes the alarm-log and event-log services read their log-table information again, once an hour.
// The host creates it with instance, starts it with RegisterTimerTask, stops it with
// UnRegisterTimerTask and frees it with destroy, in this order: the registered task points at the
// object. TimeOut runs on the task manager's timer threads; a pass that finds another pass of this
// timer in progress anywhere in the process does nothing.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>

#include "fmtask/export.h"

namespace Norvfm {

namespace test {
struct TimerPeer;
}

class FMTASK_API CFMInfoTimer {
  public:
    // Null only when the object could not be made (traced).
    static CFMInfoTimer* instance();
    // Frees the object, if there is one; does not unregister its task.
    static void destroy();

    // Registers one task of 3600 s, whatever the settings hold; FM_OK. Each call registers anew.
    int RegisterTimerTask();
    // The task manager's answer to unregistering the newest registration.
    int UnRegisterTimerTask();
    // One pass; 0.
    int TimeOut(int timerId);

    // The object without making one: the host's shutdown unregisters and frees the timer through it.
    static std::atomic<CFMInfoTimer*> m_FMInfoInstance;

  private:
    friend struct test::TimerPeer;

    CFMInfoTimer();
    ~CFMInfoTimer();
    CFMInfoTimer(const CFMInfoTimer&) = delete;
    CFMInfoTimer& operator=(const CFMInfoTimer&) = delete;

    static ACE_Thread_Mutex m_instMutex;

    int32_t m_FMInfoInterval;  // seconds
    int32_t m_lTimerID;        // the newest registration's id
};

}  // namespace Norvfm
