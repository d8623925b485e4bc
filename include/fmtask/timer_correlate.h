// Drives every correlation engine with the current time: one task per engine, each pass giving its
// engine its periodic work and the time under the engine buffer's lock, then waking the engine's
// correlation thread. The period is the setting "/norv/tazo/timer" "Correlate_Process" (1 s when it
// cannot be read).
// The host creates it with instance, starts it with RegisterTimerTask, stops it with
// UnRegisterTimerTask and frees it with destroy, in this order: the registered tasks point at the
// object. Passes for different engines run in parallel; there is no repeat rule.
//
// Locks: m_mapMutex guards mapTimerID2EngineID and is held only to insert, to look an id up (the
// engine id is copied out) and to copy the map for UnRegisterTimerTask; never across a call of the
// task manager (its unregistering waits for a running pass) or of an engine. A pass holds its
// engine buffer's Lock only around the two engine calls and wakes the buffer after releasing it.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "fmtask/export.h"

namespace Norvfm {

namespace test {
struct TimerPeer;
}

class FMTASK_API CTimerCorrelate {
  public:
    // Null only when the object could not be made (traced).
    static CTimerCorrelate* instance();
    // Frees the object, if there is one; does not unregister its tasks.
    static void destroy();

    // Registers one task per correlation engine (none for an engine count of 0) and maps each
    // task's timer id to its engine; FM_OK. Each call registers anew.
    int RegisterTimerTask();
    // Unregisters every mapped timer id, in ascending order; the map keeps its entries. FM_OK.
    int UnRegisterTimerTask();
    // One pass for the engine mapped to the id; an unknown id is traced and touches no engine. 0.
    int TimeOut(int timerId);

    // The object without making one: the host's shutdown unregisters and frees the timer through it.
    static std::atomic<CTimerCorrelate*> _instance;

  protected:
    CTimerCorrelate();
    virtual ~CTimerCorrelate();

  private:
    friend struct test::TimerPeer;

    CTimerCorrelate(const CTimerCorrelate&) = delete;
    CTimerCorrelate& operator=(const CTimerCorrelate&) = delete;

    static ACE_Thread_Mutex m_dmtx;

    int32_t m_lInterval;  // seconds
    int32_t m_lTimerID;   // not used: the ids are in the map
    std::map<int32_t, int32_t> mapTimerID2EngineID;
    ACE_Thread_Mutex m_mapMutex;
};

}  // namespace Norvfm
