#include "fm_common/lock.h"

namespace Norvfm {

int Lock::acquire() {
    m_mutex.lock();
    return 0;
}

int Lock::release() {
    m_mutex.unlock();
    return 0;
}

bool Lock::tryAcquire() {
    return m_mutex.try_lock();
}

Lock_Guard::Lock_Guard(Lock& lock) : m_lock(lock) {
    m_lock.acquire();
}

Lock_Guard::~Lock_Guard() {
    m_lock.release();
}

}  // namespace Norvfm
