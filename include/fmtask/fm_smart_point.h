// The reference-counted alarm handle. A handle points to a holder (count, record, pooled lock); the
// holder deletes the record when the last handle goes. Counts are guarded by one of a small pool of
// mutexes handed out round robin, so millions of records need no mutex of their own.
#pragma once

#include <ace/Guard_T.h>
#include <ace/Thread_Mutex.h>

#include <cstdint>

#include "fmtask/export.h"

namespace Norvfm {

// A pool of N mutexes handed out 0, 1, ..., N-1, 0, ... in creation order of the holders. The pool is
// made on first use and never destroyed, so a holder that outlives the module that made it never
// meets a destroyed mutex. The classes are public in every module (FMTASK_API), so the host and the
// task library share one pool and one type identity for handles that cross between them.
template <int N>
class FMTASK_API FMSmartPointPoolLockStrategy {
  public:
    static ACE_Thread_Mutex* getLock() {
        Pool& pool = instance();
        ACE_Guard<ACE_Thread_Mutex> guard(pool.guard);
        if (pool.next >= N) pool.next = 0;
        return &pool.locks[pool.next++].mutex;
    }

    // Index the next getLock hands out (tests check the round robin).
    static int32_t nextIndex() {
        Pool& pool = instance();
        ACE_Guard<ACE_Thread_Mutex> guard(pool.guard);
        return pool.next;
    }

  private:
    // Each pooled mutex on a cache line of its own, so threads counting handles of different mutexes
    // do not contend for one line.
    struct alignas(64) PaddedMutex {
        ACE_Thread_Mutex mutex;
    };
    struct Pool {
        PaddedMutex locks[N];
        int32_t next = 0;
        ACE_Thread_Mutex guard;
    };
    static Pool& instance() {
        static Pool* pool = new Pool;  // never freed: see above
        return *pool;
    }
};

template <class T, class LockStrategy>
class FMTASK_API FMCountable {
  public:
    explicit FMCountable(T* record) : m_count(0), m_record(record), m_lock(LockStrategy::getLock()) {}
    FMCountable(const FMCountable&) = delete;
    FMCountable& operator=(const FMCountable&) = delete;

    // A holder destroyed while references remain leaves the record alone.
    virtual ~FMCountable() {
        if (m_count == 0) delete m_record;
    }

    void addRef() {
        ACE_Guard<ACE_Thread_Mutex> guard(*m_lock);
        if (m_count >= 0) ++m_count;
    }

    // The count left, or 0 when it was already 0 or has just reached 0.
    int32_t release() {
        ACE_Guard<ACE_Thread_Mutex> guard(*m_lock);
        if (m_count > 0) --m_count;
        return m_count;
    }

    int32_t count() const {
        ACE_Guard<ACE_Thread_Mutex> guard(*m_lock);
        return m_count;
    }

    T* record() const { return m_record; }
    ACE_Thread_Mutex* lock() const { return m_lock; }

  protected:
    // For a holder that carries its record itself: the record is set once it is built, and goes with
    // the holder, not by delete.
    void holdOwnRecord(T* record) { m_record = record; }
    void forgetRecord() { m_record = nullptr; }

  private:
    int32_t m_count;
    T* m_record;
    ACE_Thread_Mutex* m_lock;
};

// A holder with its record in the same block: a copy and its holder are one allocation. The
// record lives exactly as long as the holder, which a handle deletes only at count 0.
template <class T, class LockStrategy>
class FMTASK_API FMCountableWithRecord final : public FMCountable<T, LockStrategy> {
  public:
    // The base holds no record until the copy is made: a copy that throws leaves nothing to delete.
    explicit FMCountableWithRecord(const T& value) : FMCountable<T, LockStrategy>(nullptr), m_value(value) {
        this->holdOwnRecord(&m_value);
    }
    ~FMCountableWithRecord() override { this->forgetRecord(); }

  private:
    T m_value;
};

// Tag of the handle constructor that copies a record into a holder of its own.
struct FMCopyInHolder {};

template <class T, class LockStrategy>
class FMTASK_API FMSmartPoint {
  public:
    using Holder = FMCountable<T, LockStrategy>;

    FMSmartPoint() : m_holder(nullptr) {}

    // Takes ownership of the record; a null record gives a holder with no record.
    explicit FMSmartPoint(T* record) : m_holder(new Holder(record)) { m_holder->addRef(); }

    // A handle to a copy of value held in its holder's own block (one allocation for both).
    FMSmartPoint(FMCopyInHolder, const T& value)
        : m_holder(new FMCountableWithRecord<T, LockStrategy>(value)) {
        m_holder->addRef();
    }

    FMSmartPoint(const FMSmartPoint& other) : m_holder(other.m_holder) {
        if (m_holder) m_holder->addRef();
    }

    FMSmartPoint& operator=(const FMSmartPoint& other) {
        if (this == &other) return *this;
        if (other.m_holder) other.m_holder->addRef();
        release();
        m_holder = other.m_holder;
        return *this;
    }

    ~FMSmartPoint() { release(); }

    T* get() const { return m_holder ? m_holder->record() : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // References to this handle's holder (0 for an empty handle).
    int32_t useCount() const { return m_holder ? m_holder->count() : 0; }
    const Holder* holder() const { return m_holder; }

  private:
    void release() {
        if (m_holder && m_holder->release() == 0) delete m_holder;
    }

    Holder* m_holder;
};

}  // namespace Norvfm
