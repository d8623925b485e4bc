// Synchronisation helpers for thread tests: every wait is bounded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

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

// Runs a call on a thread of its own. Wait() is bounded; the destructor joins the thread, so a call
// still blocked must be released before the object goes.
class AsyncCall {
  public:
    explicit AsyncCall(std::function<void()> call)
        : m_thread([this, call = std::move(call)] {
              call();
              m_done.CountDown();
          }) {}
    ~AsyncCall() {
        if (m_thread.joinable()) m_thread.join();
    }
    AsyncCall(const AsyncCall&) = delete;
    AsyncCall& operator=(const AsyncCall&) = delete;

    bool Wait(std::chrono::milliseconds bound = kBound) { return m_done.Wait(bound); }
    bool Done() { return m_done.Done(); }
    void Join() { m_thread.join(); }

  private:
    Latch m_done{1};
    std::thread m_thread;
};

}  // namespace test
}  // namespace Norvfm
