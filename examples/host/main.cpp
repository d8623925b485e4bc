// The example host: starts the host stand-in, loads the task library and drives it. Like a host
// built against the library, it is linked with libfmtask; it also opens the library by path and
// checks that its export table holds what a host resolves. Usage: fmtask-host [path-to-libfmtask.so]
#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "demos.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_common/thread_task.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace {

using namespace Norvfm;

// The library's exported lock-pool accessor of the alarm handle, by its linker name.
constexpr const char* kPoolSymbol = "_ZN6Norvfm28FMSmartPointPoolLockStrategyILi10EE7getLockEv";

// A one-thread worker task of the host: counts passes until stopped.
class DemoTask : public CThreadTask {
  public:
    DemoTask() : CThreadTask("DemoTask", 1) {}
    ~DemoTask() override { stop(); }
    int ProcessTask() override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_passes;
        m_cond.notify_all();
        m_cond.wait(lock, [this] { return m_exit; });
        return FM_OK;
    }
    int WakeUpThread() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_exit = true;
        m_cond.notify_all();
        return 0;
    }
    int Passes() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_passes;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int m_passes = 0;
    bool m_exit = false;
};

class DemoTimer : public TimerTask {
  public:
    explicit DemoTimer(std::atomic<int>& runs) : TimerTask("DemoTimer::TimeOut"), m_runs(runs) {}
    int run(int) override {
        ++m_runs;
        return 0;
    }

  private:
    std::atomic<int>& m_runs;
};

int32_t DemoPack(void* arg) {
    std::unique_ptr<std::atomic<int>*> counter(static_cast<std::atomic<int>**>(arg));
    ++**counter;
    return FM_OK;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string library = argc > 1 ? argv[1] : FMTASK_LIBRARY_PATH;

    std::printf("host: starting the host services\n");
    CFMTaskMgr* taskMgr = CFMTaskMgr::Instance();

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        std::fprintf(stderr, "host: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    std::printf("host: loaded %s\n", library.c_str());
    using PoolAccessor = void* (*)();
    auto getLock = reinterpret_cast<PoolAccessor>(dlsym(handle, kPoolSymbol));
    if (!getLock || !getLock()) {
        std::fprintf(stderr, "host: exported symbol %s missing\n", kPoolSymbol);
        return 1;
    }
    std::printf("host: resolved the alarm handle's lock pool\n");

    int failures = 0;
    DemoTask task;
    task.open(0);
    std::atomic<int> timerRuns{0};
    std::unique_ptr<TimerTask> timer(new DemoTimer(timerRuns));
    const int32_t timerId = taskMgr->RegisteTimerTask(timer, 0, 1);
    taskMgr->FireTimer(timerId);
    std::atomic<int> packRuns{0};
    auto* pack = new CFMAsynMsgPack;
    pack->m_pCallback = &DemoPack;
    pack->m_pArg = new std::atomic<int>*(&packRuns);
    taskMgr->PutMsg(pack);
    if (!taskMgr->WaitForPacks(10000)) ++failures;
    failures += RunCorrelationDemo();

    // Shutdown in the host's order: stop the threads, unregister the timers, release the services.
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    task.stop();
    if (taskMgr->UnRegisteTimerTask(timerId) != FM_OK) ++failures;
    std::printf("host: task passes %d, timer runs %d, message packs run %d, task status %d\n", task.Passes(),
                timerRuns.load(), packRuns.load(), static_cast<int>(task.GetStatusGuard()));
    if (task.Passes() < 1 || timerRuns < 1 || packRuns != 1 ||
        task.GetStatusGuard() != FM_TASK_STATUS_STOPPED)
        ++failures;
    host::ResetAllServices();
    dlclose(handle);
    std::printf("host: %s\n", failures == 0 ? "stopped cleanly" : "FAILED");
    return failures == 0 ? 0 : 1;
}
