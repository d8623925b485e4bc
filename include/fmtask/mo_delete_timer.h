// Flushes the deleted-MO buffer once per NE filter cycle, so that NE deletions still pending are
// issued to the MO-delete task again. It runs only while NE filtering is on (the setting that makes
// the buffer a real one); both settings are read once, when the object is made.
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

class FMTASK_API CMoDeleteTimer {
  public:
    // Null only when the object could not be made (traced).
    static CMoDeleteTimer* instance();
    // Frees the object, if there is one; does not unregister its task.
    static void destroy();

    // With NE filtering on, registers one task of the filter cycle; FM_OK either way. Each call
    // registers anew.
    int RegisterTimerTask();
    // With NE filtering on, the task manager's answer to unregistering the newest registration;
    // otherwise 0 without asking it.
    int UnRegisterTimerTask();
    // One pass; 0.
    int TimeOut(int timerId);

    // The object without making one: the host's shutdown unregisters and frees the timer through it.
    static std::atomic<CMoDeleteTimer*> m_Instance;

  protected:
    // Reads the settings (called by the constructor).
    void Init();

  private:
    friend struct test::TimerPeer;

    CMoDeleteTimer();
    ~CMoDeleteTimer();
    CMoDeleteTimer(const CMoDeleteTimer&) = delete;
    CMoDeleteTimer& operator=(const CMoDeleteTimer&) = delete;

    static ACE_Thread_Mutex m_instMutex;

    int32_t m_lFilterNECycle;  // seconds
    bool m_bTimerValid;        // NE filtering on: the timer registers and runs
    int32_t m_lTimerID;        // the newest registration's id
};

}  // namespace Norvfm
