// Rebuilds the set of duration alarms every 60 s (CAlmOperateTask::checkDurationAlm). It runs only
// where the settings support dynamic duration; elsewhere nothing is registered.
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

class FMTASK_API CTimerAlmDuration {
  public:
    // Null only when the object could not be made (traced).
    static CTimerAlmDuration* instance();
    // Frees the object, if there is one; does not unregister its task.
    static void destroy();

    // Registers one task of 60 s; FM_OK. FM_FAIL, registering nothing, when dynamic duration is not
    // supported. Each call registers anew.
    int RegisterTimerTask();
    // The task manager's answer to unregistering the newest registration; FM_OK without asking it
    // when dynamic duration is not supported.
    int UnRegisterTimerTask();
    // One pass; 0.
    int TimeOut(int timerId);

    // The object without making one: the host's shutdown unregisters and frees the timer through it.
    static std::atomic<CTimerAlmDuration*> _instance;

  protected:
    CTimerAlmDuration();
    virtual ~CTimerAlmDuration();

  private:
    friend struct test::TimerPeer;

    CTimerAlmDuration(const CTimerAlmDuration&) = delete;
    CTimerAlmDuration& operator=(const CTimerAlmDuration&) = delete;

    static ACE_Thread_Mutex m_dmtx;

    int32_t m_lInterval;  // seconds
    int32_t m_lTimerID;   // the newest registration's id
    // Read by RegisterTimerTask (the host's thread), before any pass runs.
    bool m_bSupportDynamicDuration;
};

}  // namespace Norvfm
