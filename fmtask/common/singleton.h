// Double-checked creation and destruction of the library's singletons. The instance pointer is
// atomic (acquire load outside the lock, release store inside it), so the first check is no data
// race. The class mutex is held while the object is built: code reached from a constructor uses
// `this`, never Instance().
#pragma once

#include <ace/Guard_T.h>
#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace Norvfm {

// Counts the host's creations of the library's singletons: a shutdown lasts from a destroy until
// the host creates any singleton again (a new start-up).
inline std::atomic<uint64_t>& HostCreations() {
    static std::atomic<uint64_t> count{0};
    return count;
}

// What the library's own threads need to reach a singleton during shutdown: whether the host
// destroyed it in this shutdown (then those threads must not bring it back), and how many of those
// threads are inside a call on it (destroy deletes it only once none is).
struct SingletonGate {
    std::atomic<uint64_t> retiredAt{UINT64_MAX};  // HostCreations() at the destroy
    std::atomic<int> users{0};
};

// The library's worker tasks alive now: a task counts itself at the end of its constructor and
// uncounts itself in its destructor, after the stop that joins its threads. Only their threads reach
// singletons through leases, so once none is alive a destroy no longer keeps a singleton from being
// made again (the shutdown it belonged to is over).
inline std::atomic<int>& LiveLibraryTasks() {
    static std::atomic<int> count{0};
    return count;
}

// A library thread's hold on a singleton: the object stays alive while the lease lives.
template <class T>
class SingletonLease {
  public:
    SingletonLease() = default;
    SingletonLease(T* object, SingletonGate* gate) : m_object(object), m_gate(gate) {}
    SingletonLease(SingletonLease&& other) noexcept : m_object(other.m_object), m_gate(other.m_gate) {
        other.m_object = nullptr;
        other.m_gate = nullptr;
    }
    SingletonLease& operator=(SingletonLease&&) = delete;
    SingletonLease(const SingletonLease&) = delete;
    ~SingletonLease() {
        if (m_gate) m_gate->users.fetch_sub(1);
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object = nullptr;
    SingletonGate* m_gate = nullptr;
};

// The lookup of the library's own threads. The count of users goes up before the instance is read
// (both sequentially consistent), so a destroy that unpublished the instance sees every lease taken
// on it. With mayCreate false, or once the host destroyed the singleton, nothing is created and the
// lease is empty.
template <class T, class Make>
SingletonLease<T> LeaseInstance(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex, SingletonGate& gate,
                                bool mayCreate, Make make) {
    gate.users.fetch_add(1);
    if (T* object = instance.load()) return SingletonLease<T>(object, &gate);
    gate.users.fetch_sub(1);
    auto retired = [&gate] {
        return gate.retiredAt.load() == HostCreations().load() && LiveLibraryTasks().load() > 0;
    };
    if (!mayCreate || retired()) return SingletonLease<T>();
    // A destroy may hold the class mutex while it waits for the leases: none is held here.
    ACE_Guard<ACE_Thread_Mutex> guard(mutex);
    if (retired()) return SingletonLease<T>();
    T* object = instance.load(std::memory_order_relaxed);
    if (!object) {
        object = make();
        if (!object) return SingletonLease<T>();
        instance.store(object, std::memory_order_release);
    }
    gate.users.fetch_add(1);
    return SingletonLease<T>(object, &gate);
}

// Marks the singleton destroyed for the library's threads and unpublishes it; the caller holds the
// class mutex. WaitForLeases then waits until no lease on the object is left (the leases take no
// class mutex while they hold the object, so it may be called with the class mutex held).
template <class T>
T* RetireInstanceLocked(std::atomic<T*>& instance, SingletonGate& gate) {
    gate.retiredAt.store(HostCreations().load());
    return instance.exchange(nullptr);
}
inline void WaitForLeases(SingletonGate& gate) {
    while (gate.users.load() > 0) std::this_thread::yield();
}

// Unpublishes the instance for good in this shutdown and hands it to the caller once no library
// thread holds it; the caller stops and deletes it.
template <class T>
T* RetireInstance(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex, SingletonGate& gate) {
    T* object = nullptr;
    {
        ACE_Guard<ACE_Thread_Mutex> guard(mutex);
        object = RetireInstanceLocked(instance, gate);
    }
    WaitForLeases(gate);
    return object;
}

template <class T, class Make>
T* DoubleCheckedInstance(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex, Make make) {
    T* object = instance.load(std::memory_order_acquire);
    if (object) return object;
    ACE_Guard<ACE_Thread_Mutex> guard(mutex);
    object = instance.load(std::memory_order_relaxed);
    if (!object) {
        object = make();
        instance.store(object, std::memory_order_release);
    }
    return object;
}

// The host's lookup of a singleton the library's threads lease: creates the instance when there is
// none, also after a destroy (a creation by the host starts a new start-up for the leases).
template <class T, class Make>
T* HostInstance(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex, Make make) {
    return DoubleCheckedInstance(instance, mutex, [&make] {
        HostCreations().fetch_add(1);
        return make();
    });
}

// Unpublishes the instance under the class mutex and hands it to the caller, who deletes it
// (outside the mutex when its destructor joins threads that may call Instance()).
template <class T>
T* TakeInstance(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex) {
    ACE_Guard<ACE_Thread_Mutex> guard(mutex);
    return instance.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace Norvfm
