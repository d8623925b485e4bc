// Double-checked creation and destruction of the library's singletons. The instance pointer is
// atomic (acquire load outside the lock, release store inside it), so the first check is no data
// race. The class mutex is held while the object is built: code reached from a constructor uses
// `this`, never Instance().
#pragma once

#include <ace/Guard_T.h>
#include <ace/Thread_Mutex.h>

#include <atomic>

namespace Norvfm {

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

// Unpublishes the instance under the class mutex and hands it to the caller, who deletes it
// (outside the mutex when its destructor joins threads that may call Instance()).
template <class T>
T* TakeInstance(std::atomic<T*>& instance, ACE_Thread_Mutex& mutex) {
    ACE_Guard<ACE_Thread_Mutex> guard(mutex);
    return instance.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace Norvfm
