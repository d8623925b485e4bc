// The persistence buffer: a bounded in-memory buffer of alarms that a separate persistence path
// stores. The receive thread fills it (through the persistence-style filter); one consumer thread of
// the host empties it in portions with popAlarms, which blocks while the buffer is empty.
//
// Limits, read from the central configuration under "/norv/tazo/system" when the manager is made:
// "BuffCntLimit" (default 100000): a batch is accepted while the buffer holds no more than this, so
//   the buffer may hold up to the limit plus one batch; a refused batch stays with the caller.
// "GetOutBuffLimit" (default 200): the most records one popAlarms hands out.
//
// Shutdown order for the host:
// 1. stop the receive thread (no more pushAlarms);
// 2. wakeUpThread: the consumer's popAlarms returns at once, now and on every later call that finds
//    the buffer empty, so the consumer can drain what is left and end its loop;
// 3. join the consumer thread;
// 4. destroy. destroy itself wakes a consumer still waiting (its popAlarms returns false) and lets
//    it leave popAlarms before the buffer goes, so no thread is ever left waiting on a deleted
//    condition. The destroyed manager itself is kept until the process ends: a consumer that still
//    holds its pointer gets false from popAlarms and true from isExit, never freed memory.
#pragma once

#include <ace/Condition_Thread_Mutex.h>
#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>

#include "fmtask/alarm_batch.h"
#include "fmtask/export.h"

namespace Norvfm {

namespace test {
struct CAlmPersistBufferMgrPeer;
}

class CAlmPersistBuffer;
template <class T>
class SingletonLease;

class FMTASK_API CAlmPersistBufferMgr {
  public:
    // Made and initialised on first use; nullptr only when it could not be made (traced).
    static CAlmPersistBufferMgr* instance();
    // Deletes the buffer and the manager (see the shutdown order above).
    static void destroy();

    // Makes the buffer with the configured limits (on a second call, re-reads the limits into the
    // existing buffer and keeps its records).
    bool initialize();
    // Moves the whole batch into the buffer (the batch is left empty) and wakes the consumer; false
    // when the buffer is full, the batch then left unchanged, or when there is no buffer.
    bool pushAlarms(AlmList& alarms);
    // For the one consumer thread: replaces the batch with the oldest records, at most the get-out
    // limit; waits while the buffer is empty until a push or wakeUpThread. The batch may come back
    // empty (after wakeUpThread). False when there is no buffer or the manager was destroyed.
    bool popAlarms(AlmList& alarms);
    // Records in the buffer; 0 without a buffer.
    int32_t getAlarmSize();
    // Asks the consumer to stop: sets the exit flag (for good) and wakes a waiting popAlarms.
    bool wakeUpThread();
    bool isExit();

    // The instance without making one: the host's shutdown wakes the consumer through it.
    static std::atomic<CAlmPersistBufferMgr*> m_pInstance;

  private:
    friend struct test::CAlmPersistBufferMgrPeer;

    static ACE_Thread_Mutex m_instanceMutex;
    static std::atomic<CAlmPersistBuffer*> m_pAlmPersistBuffer;  // owned by the manager

    friend SingletonLease<CAlmPersistBufferMgr> LeasePersistBufferMgr();
    static CAlmPersistBufferMgr* Create();
    CAlmPersistBufferMgr();
    ~CAlmPersistBufferMgr();
    CAlmPersistBufferMgr(const CAlmPersistBufferMgr&) = delete;
    CAlmPersistBufferMgr& operator=(const CAlmPersistBufferMgr&) = delete;

    void GetMaxBuffOutLimit(uint32_t& countLimit, uint32_t& getOutLimit);
    bool enterPop();  // false once destroyed
    void leavePop();
    // For destroy: sets the exit flag, wakes every waiting popAlarms and waits until none is inside.
    void releasePoppers();

    ACE_Thread_Mutex m_mutex;
    ACE_Condition<ACE_Thread_Mutex> m_condition;  // the consumer waits here for records
    bool m_bExit;
    bool m_bDestroyed;  // set by destroy; the manager is then only kept for stale pointers
    ACE_Condition<ACE_Thread_Mutex> m_idleCondition;  // the last thread left popAlarms
    int32_t m_poppers;                                // threads inside popAlarms
};

}  // namespace Norvfm
