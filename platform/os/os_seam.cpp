#include "os/os_seam.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace Norvfm {

FMHOST_DEFINE_SERVICE(COsSeam, instance)

COsSeam::~COsSeam() = default;

void COsSeam::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int32_t COsSeam::GetCurrentThreadId() {
    return static_cast<int32_t>(::syscall(SYS_gettid));
}

int32_t COsSeam::Now() {
    return static_cast<int32_t>(std::time(nullptr));
}

void Sleep(uint32_t milliseconds) {
    COsSeam::instance()->Sleep(milliseconds);
}

int32_t GetCurrentThreadId() {
    return COsSeam::instance()->GetCurrentThreadId();
}

int32_t GetCurrentUtcTime() {
    return COsSeam::instance()->Now();
}

}  // namespace Norvfm
