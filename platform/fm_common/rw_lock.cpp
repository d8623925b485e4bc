/*
 * Wraps ACE's reader-writer lock; RW_Write_Guard releases it in its destructor, so an early return
 * or an exception unlocks too.
 */
#include "fm_common/rw_lock.h"

namespace Norvfm {

RW_Lock::RW_Lock(const std::string& name) : m_name(name) {}

int RW_Lock::acquire_write() {
    m_lock.acquire_write();
    return 0;
}

int RW_Lock::release() {
    m_lock.release();
    return 0;
}

RW_Write_Guard::RW_Write_Guard(RW_Lock& lock) : m_lock(lock) {
    m_lock.acquire_write();
}

RW_Write_Guard::~RW_Write_Guard() {
    m_lock.release();
}

}  // namespace Norvfm
