#include "fm_common/fm_task_mgr.h"

#include <exception>

#include "common_log/trace_client.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace {

constexpr int kTimerThreads = 4;  // timer passes may overlap, so more than one
thread_local int32_t t_runningTimer = 0;

}  // namespace

FMHOST_DEFINE_SERVICE(CFMTaskMgr, Instance)

TimerTask::~TimerTask() = default;

CFMTaskMgr::CFMTaskMgr() {
    for (int i = 0; i < kTimerThreads; ++i) m_timerThreads.emplace_back([this] { timerLoop(); });
    m_worker = std::thread([this] { workerLoop(); });
}

CFMTaskMgr::~CFMTaskMgr() {
    {
        std::lock_guard<std::mutex> guard(m_timerMutex);
        m_stopTimers = true;
    }
    m_timerCond.notify_all();
    for (std::thread& t : m_timerThreads) t.join();
    {
        std::lock_guard<std::mutex> guard(m_packMutex);
        m_stopWorker = true;
    }
    m_packCond.notify_all();
    m_worker.join();
    std::map<int32_t, std::shared_ptr<Timer>> doomed;
    {
        std::lock_guard<std::mutex> guard(m_timerMutex);
        doomed.swap(m_timers);
    }
}

int32_t CFMTaskMgr::PutMsg(CFMMsgPack* pack) {
    if (!pack) return FM_FAIL;
    {
        std::lock_guard<std::mutex> guard(m_packMutex);
        if (!m_stopWorker) {
            m_packs.push_back(pack);
            m_packCond.notify_one();
            return FM_OK;
        }
    }
    runPack(pack);  // the worker has stopped: run it here so its argument is freed
    return FM_OK;
}

void CFMTaskMgr::runPack(CFMMsgPack* pack) {
    if (pack->m_lMsgType == FM_MSG_TYPE_ASYN) {
        CFMAsynMsgPack* asyn = static_cast<CFMAsynMsgPack*>(pack);
        if (!asyn->m_pCallback) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                               "CFMTaskMgr::PutMsg, asynchronous pack without callback");
        } else {
            try {
                asyn->m_pCallback(asyn->m_pArg);
            } catch (...) {
                TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                                   "CFMTaskMgr::PutMsg, pack callback threw some exception!");
            }
        }
    }
    delete pack;
}

void CFMTaskMgr::workerLoop() {
    std::unique_lock<std::mutex> lock(m_packMutex);
    for (;;) {
        m_packCond.wait(lock, [this] { return m_stopWorker || !m_packs.empty(); });
        if (m_packs.empty()) break;  // stopping, and every queued pack has run
        CFMMsgPack* pack = m_packs.front();
        m_packs.pop_front();
        m_packRunning = true;
        lock.unlock();
        runPack(pack);
        lock.lock();
        m_packRunning = false;
        if (m_packs.empty()) m_packIdleCond.notify_all();
    }
    m_packIdleCond.notify_all();
}

bool CFMTaskMgr::WaitForPacks(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_packMutex);
    return m_packIdleCond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return m_packs.empty() && !m_packRunning; });
}

int32_t CFMTaskMgr::RegisteTimerTask(std::unique_ptr<TimerTask>& task, int, int32_t periodSeconds) {
    if (!task) return 0;
    if (periodSeconds < 1) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_WARNING,
                           "CFMTaskMgr::RegisteTimerTask, period %d of %s is below 1 s, 1 s used",
                           periodSeconds, task->GetName().c_str());
        periodSeconds = 1;
    }
    auto timer = std::make_shared<Timer>();
    timer->task = std::move(task);
    timer->period = periodSeconds;
    timer->due = std::chrono::steady_clock::now() + std::chrono::seconds(periodSeconds);
    int32_t id;
    {
        std::lock_guard<std::mutex> guard(m_timerMutex);
        id = m_nextTimerId++;
        m_timers[id] = timer;
    }
    m_timerCond.notify_all();
    return id;
}

int32_t CFMTaskMgr::UnRegisteTimerTask(int32_t timerId) {
    std::shared_ptr<Timer> doomed;
    {
        std::unique_lock<std::mutex> lock(m_timerMutex);
        auto it = m_timers.find(timerId);
        if (it == m_timers.end()) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_WARNING,
                               "CFMTaskMgr::UnRegisteTimerTask, unknown timer id %d", timerId);
            return FM_FAIL;
        }
        doomed = it->second;
        m_timers.erase(it);
        doomed->removed = true;
        // A run that unregisters its own timer does not wait for itself; that run keeps the task
        // alive until it returns.
        const int own = t_runningTimer == timerId ? 1 : 0;
        m_timerDoneCond.wait(lock, [&] { return doomed->running <= own; });
    }
    m_timerCond.notify_all();
    return FM_OK;  // the task goes with the last reference, outside the lock
}

int CFMTaskMgr::runTimer(int32_t id, const std::shared_ptr<Timer>& timer) {
    const int32_t outer = t_runningTimer;
    t_runningTimer = id;
    int ret = -1;
    try {
        ret = timer->task->run(id);
    } catch (const std::exception& e) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CFMTaskMgr, timer %s threw: %s",
                           timer->task->GetName().c_str(), e.what());
    } catch (...) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CFMTaskMgr, timer %s threw some exception!",
                           timer->task->GetName().c_str());
    }
    t_runningTimer = outer;
    return ret;
}

void CFMTaskMgr::timerLoop() {
    std::unique_lock<std::mutex> lock(m_timerMutex);
    while (!m_stopTimers) {
        int32_t dueId = 0;
        const Timer* earliest = nullptr;
        for (const auto& entry : m_timers)
            if (!earliest || entry.second->due < earliest->due) {
                dueId = entry.first;
                earliest = entry.second.get();
            }
        if (!earliest) {
            m_timerCond.wait(lock);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now < earliest->due) {
            // A copy: the timer may be unregistered and deleted while this thread waits.
            const auto due = earliest->due;
            m_timerCond.wait_until(lock, due);
            continue;
        }
        std::shared_ptr<Timer> due = m_timers[dueId];
        due->due = now + std::chrono::seconds(due->period);
        ++due->running;
        lock.unlock();
        runTimer(dueId, due);
        lock.lock();
        --due->running;
        m_timerDoneCond.notify_all();
        // A timer unregistered meanwhile is deleted here, outside the lock.
        lock.unlock();
        due.reset();
        lock.lock();
    }
}

int CFMTaskMgr::FireTimer(int32_t timerId) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> guard(m_timerMutex);
        auto it = m_timers.find(timerId);
        if (it == m_timers.end()) return -1;
        timer = it->second;
        ++timer->running;
    }
    int ret = runTimer(timerId, timer);
    {
        std::lock_guard<std::mutex> guard(m_timerMutex);
        --timer->running;
    }
    m_timerDoneCond.notify_all();
    return ret;
}

bool CFMTaskMgr::HasTimer(int32_t timerId) const {
    std::lock_guard<std::mutex> guard(m_timerMutex);
    return m_timers.count(timerId) > 0;
}

size_t CFMTaskMgr::TimerCount() const {
    std::lock_guard<std::mutex> guard(m_timerMutex);
    return m_timers.size();
}

int32_t CFMTaskMgr::TimerPeriod(int32_t timerId) const {
    std::lock_guard<std::mutex> guard(m_timerMutex);
    auto it = m_timers.find(timerId);
    return it == m_timers.end() ? -1 : it->second->period;
}

std::string CFMTaskMgr::TimerName(int32_t timerId) const {
    std::lock_guard<std::mutex> guard(m_timerMutex);
    auto it = m_timers.find(timerId);
    return it == m_timers.end() ? std::string() : it->second->task->GetName();
}

}  // namespace Norvfm
