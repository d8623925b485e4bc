// An os seam for tests: pauses are counted (and last at most a millisecond), the clock is set by
// the test, thread ids are real.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "os/os_seam.h"

namespace Norvfm {
namespace test {

class FakeOs : public host::COsSeam {
  public:
    void Sleep(uint32_t milliseconds) override;
    int32_t Now() override;

    void SetNow(int32_t seconds);
    void Advance(int32_t seconds);
    std::vector<uint32_t> Pauses() const;
    size_t PauseCount() const;
    // Waits until at least `count` pauses were taken; false when the bound passed first.
    bool WaitForPauses(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10));

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<uint32_t> m_pauses;
    int32_t m_now = 1700000000;
};

}  // namespace test
}  // namespace Norvfm
