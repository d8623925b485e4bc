// The correlation buffers: one per correlation engine. A buffer's input side is filled by the
// host's alarm sources and emptied by the engine's correlation thread; the engines' buffers share
// one output side, which the correlated records (and, with correlation switched off, the records
// passed straight through) join in arrival order and which the receive thread empties.
//
// Every blocking wait is bounded (WaitBound, about a second), so a lost wake-up delays a thread but
// never hangs it. Once a buffer's exit flag is set, no fetch waits any more.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "fm_common/lock.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "host_service.h"

namespace Norvfm {

namespace host {
class CCorrelateBuffPool;
}

class FMHOST_API CCorrelateBuff {
  public:
    explicit CCorrelateBuff(int engineId);
    virtual ~CCorrelateBuff();
    CCorrelateBuff(const CCorrelateBuff&) = delete;
    CCorrelateBuff& operator=(const CCorrelateBuff&) = delete;

    // The buffer of that engine, made on first use; nullptr for a negative id.
    static CCorrelateBuff* Instance(int engineId);

    // Correlation-thread side: moves the input side into the batch. With the input side empty it
    // waits, at most WaitBound, for records, WakeUpInThread or the exit flag.
    virtual void FetchInRecords(AlmList& batch);
    // Releases the thread waiting in FetchInRecords; a wake-up given while no thread waits releases
    // the next fetch.
    virtual void WakeUpInThread();
    // Stop: no fetch of this buffer, nor the shared output fetch, waits any more while it is set.
    virtual void setExitFlag(bool exit);
    // Releases a receive thread waiting in FetchOutRecords.
    virtual void WakeUpOutThread();
    // Held by the engine while it works and by the engine timer around its calls.
    Lock& GetLock() { return m_lock; }

    // Host side: the alarm sources put new records on the input side (the batch is emptied).
    virtual void AddInRecords(AlmList& batch);

    // Shared output side. AddOutRecords moves the batch onto it (the batch is emptied);
    // FetchOutRecords moves all of it into the batch, and with wait true first waits, at most
    // WaitBound, for records, WakeUpOutThread or an exit flag when it is empty.
    static void AddOutRecords(AlmList& batch);
    static void FetchOutRecords(AlmList& batch, bool wait);
    // Records on all input sides; records on the output side.
    static long GetTotalInBuffSize();
    static long GetOutBuffSize();
    // The timer's periodic refresh of the buffer sizes; FM_OK on success. The stand-in's sizes are
    // always current, so it only counts the call and answers its scripted result.
    static int32_t FreshBufferSize();

    // --- stand-in control (tests, example host) ---
    int GetEngineId() const { return m_engineId; }
    long GetInBuffSize() const;
    bool GetExitFlag() const;
    // Threads waiting in FetchInRecords now; FetchInRecords calls; WakeUpInThread calls.
    int GetInWaiters() const;
    long GetFetchInCount() const;
    long GetWakeUpInCount() const;

    static constexpr int kDefaultWaitBoundMs = 1000;

  private:
    friend class host::CCorrelateBuffPool;
    int waitBound() const;

    const int m_engineId;
    host::CCorrelateBuffPool* m_pool = nullptr;  // the pool that owns the buffer (none for a loose one)
    Lock m_lock;

    mutable std::mutex m_mutex;  // guards the input side and the counters below
    std::condition_variable m_cond;
    AlmList m_in;
    bool m_exit = false;
    bool m_wakeUp = false;
    int m_waiters = 0;
    long m_fetchCount = 0;
    long m_wakeUpCount = 0;
};

namespace host {

// The home of the buffers and of their shared output side. A test installs a subclass to make
// buffers of its own (CreateBuff) or to fail an operation.
class FMHOST_API CCorrelateBuffPool {
  public:
    virtual ~CCorrelateBuffPool();
    FMHOST_SERVICE(CCorrelateBuffPool, instance);

    // The buffer of that engine, made on first use; nullptr for a negative id.
    CCorrelateBuff* Buffer(int engineId);

    virtual void AddOutRecords(AlmList& batch);
    virtual void FetchOutRecords(AlmList& batch, bool wait);
    virtual long GetTotalInBuffSize();
    virtual long GetOutBuffSize();
    virtual int32_t FreshBufferSize();

    // Bound of every blocking wait of the buffers, in milliseconds.
    void SetWaitBound(int milliseconds) { m_waitBoundMs = milliseconds < 1 ? 1 : milliseconds; }
    int WaitBound() const { return m_waitBoundMs; }
    // Result of the next FreshBufferSize calls, and how many were made.
    void SetFreshBufferSizeResult(int32_t result) { m_freshResult = result; }
    long GetFreshBufferSizeCount() const { return m_freshCount; }

  protected:
    virtual std::unique_ptr<CCorrelateBuff> CreateBuff(int engineId);

  private:
    friend class ::Norvfm::CCorrelateBuff;
    // A buffer's exit flag changed, or WakeUpOutThread: release the output waiter.
    void ExitFlagChanged(bool set);
    void WakeUpOut();

    std::atomic<int> m_waitBoundMs{CCorrelateBuff::kDefaultWaitBoundMs};
    std::atomic<int32_t> m_freshResult{33000};
    std::atomic<long> m_freshCount{0};

    std::shared_mutex m_buffsMutex;  // guards m_buffs; taken before a buffer's own mutex
    std::map<int, std::unique_ptr<CCorrelateBuff>> m_buffs;

    std::mutex m_outMutex;  // guards the output side
    std::condition_variable m_outCond;
    AlmList m_out;
    bool m_outWakeUp = false;
    int m_exitCount = 0;  // buffers whose exit flag is set
};

}  // namespace host

}  // namespace Norvfm
