#include "os/os_seam.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace Norvfm {

FMHOST_DEFINE_SERVICE(host::COsSeam, instance)

host::COsSeam::~COsSeam() = default;

void host::COsSeam::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int32_t host::COsSeam::GetCurrentThreadId() {
    return static_cast<int32_t>(::syscall(SYS_gettid));
}

int32_t host::COsSeam::Now() {
    return static_cast<int32_t>(std::time(nullptr));
}

void Sleep(uint32_t milliseconds) {
    host::COsSeam::instance()->Sleep(milliseconds);
}

int32_t GetCurrentThreadId() {
    return host::COsSeam::instance()->GetCurrentThreadId();
}

int32_t GetCurrentUtcTime() {
    return host::COsSeam::instance()->Now();
}

}  // namespace Norvfm
