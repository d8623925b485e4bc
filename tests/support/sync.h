// Synchronisation helpers for thread tests: every wait is bounded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Norvfm {
namespace test {

constexpr std::chrono::milliseconds kBound{10000};

// Counts down to zero once; waiters are released at zero.
class Latch {
  public:
    explicit Latch(int count) : m_count(count) {}
    void CountDown() {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_count > 0 && --m_count == 0) m_cond.notify_all();
    }
    bool Wait(std::chrono::milliseconds bound = kBound) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, bound, [&] { return m_count == 0; });
    }
    bool Done() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_count == 0;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int m_count;
};

// Polls a condition that no one signals (state inside a service) until it holds or the bound passes.
inline bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound = kBound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test
}  // namespace Norvfm
