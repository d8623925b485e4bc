/*
 * Maps each name to one recursive lock that lives until the process ends, so guards built from
 * equal names exclude each other across threads. A depth count under its own mutex lets IsHeld
 * answer without waiting for the named lock.
 */
#include "fm_common/mutex_guard.h"

#include <map>
#include <memory>
#include <mutex>

namespace Norvfm {
namespace {

struct NamedLock {
    std::recursive_mutex mutex;
    std::mutex stateMutex;
    int depth = 0;
};

NamedLock& lockNamed(const std::string& name) {
    static std::mutex* registryMutex = new std::mutex;
    static auto* registry = new std::map<std::string, std::unique_ptr<NamedLock>>;  // never freed
    std::lock_guard<std::mutex> guard(*registryMutex);
    std::unique_ptr<NamedLock>& lock = (*registry)[name];
    if (!lock) lock.reset(new NamedLock);
    return *lock;
}

}  // namespace

CFMMutexGuard::CFMMutexGuard(const std::string& name) {
    NamedLock& lock = lockNamed(name);
    lock.mutex.lock();
    // Taken only once the named lock is held, so a thread waiting for that lock never blocks
    // IsHeld.
    std::lock_guard<std::mutex> guard(lock.stateMutex);
    ++lock.depth;
    m_lock = &lock;
}

CFMMutexGuard::~CFMMutexGuard() {
    NamedLock& lock = *static_cast<NamedLock*>(m_lock);
    {
        std::lock_guard<std::mutex> guard(lock.stateMutex);
        --lock.depth;
    }
    lock.mutex.unlock();
}

bool CFMMutexGuard::IsHeld(const std::string& name) {
    NamedLock& lock = lockNamed(name);
    std::lock_guard<std::mutex> guard(lock.stateMutex);
    return lock.depth > 0;
}

}  // namespace Norvfm
