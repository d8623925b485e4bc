/*
 * Stands in for the system's pauses and clock: requested pauses are recorded under a mutex, and a
 * condition variable wakes tests that wait for them. The clock moves only when a test sets or
 * advances it, so pausing does not change Now.
 */
#include "support/fake_os.h"

#include <thread>

namespace Norvfm {
namespace test {

void FakeOs::Sleep(uint32_t milliseconds) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Keeps the requested length, so Sleep(5000) is recorded as 5000 although it lasts about 1
        // ms.
        m_pauses.push_back(milliseconds);
    }
    m_cond.notify_all();
    // A token pause, so that a thread looping on pauses does not spin a core.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int32_t FakeOs::Now() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_now;
}

void FakeOs::SetNow(int32_t seconds) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_now = seconds;
}

void FakeOs::Advance(int32_t seconds) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_now += seconds;
}

std::vector<uint32_t> FakeOs::Pauses() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pauses;
}

size_t FakeOs::PauseCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pauses.size();
}

bool FakeOs::WaitForPauses(size_t count, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts from the object's creation: with 3 pauses already taken, waiting for 3 returns at
    // once.
    return m_cond.wait_for(lock, bound, [&] { return m_pauses.size() >= count; });
}

}  // namespace test
}  // namespace Norvfm
