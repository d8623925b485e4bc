// Raises the correlated alarms periodically (CAlmOperateTask::RaiseCorAlarm), at the check interval
// and with the clear period of the settings. It runs only where the settings switch the raising on;
// elsewhere nothing is registered.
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

class FMTASK_API CTimerRaiseCorAlarm {
  public:
    // Null only when the object could not be made (traced).
    static CTimerRaiseCorAlarm* instance();
    // Frees the object, if there is one; does not unregister its task.
    static void destroy();

    // With the raising switched on, registers one task of the check interval; FM_OK either way.
    // Each call registers anew.
    int RegisterTimerTask();
    // The task manager's answer to unregistering the newest registration (the id 0 when nothing
    // was registered).
    int UnRegisterTimerTask();
    // One pass; 0.
    int TimeOut(long timerId);

    // The object without making one: the host's shutdown unregisters and frees the timer through it.
    static std::atomic<CTimerRaiseCorAlarm*> _instance;

  protected:
    CTimerRaiseCorAlarm();
    virtual ~CTimerRaiseCorAlarm();

  private:
    friend struct test::TimerPeer;

    CTimerRaiseCorAlarm(const CTimerRaiseCorAlarm&) = delete;
    CTimerRaiseCorAlarm& operator=(const CTimerRaiseCorAlarm&) = delete;

    static ACE_Thread_Mutex m_dmtx;

    int32_t m_lInterval;  // seconds
    int32_t m_lTimerID;   // the newest registration's id
    // Seconds; set by RegisterTimerTask before the task is registered, read by the passes (atomic: a
    // later registration may set it while an earlier task runs).
    std::atomic<int32_t> m_lClearPeriod;
};

}  // namespace Norvfm
