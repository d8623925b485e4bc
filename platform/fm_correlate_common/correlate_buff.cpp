/*
 * Passes alarm lists between threads: each engine id has its own input buffer, and all engines
 * share one output queue in the pool. Adding splices a list in and notifies; fetching waits for a
 * bounded time and takes everything queued, possibly nothing. Buffers are created on the first
 * lookup of their id and linked to the pool, which gives them the wait bound and counts their exit
 * flags, so one exiting engine also ends waits on the output side.
 */
#include "fm_correlate_common/correlate_buff.h"

#include <chrono>

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(host::CCorrelateBuffPool, instance)

// ---- one engine's buffer ----

CCorrelateBuff::CCorrelateBuff(int engineId) : m_engineId(engineId) {}

CCorrelateBuff::~CCorrelateBuff() = default;

CCorrelateBuff* CCorrelateBuff::Instance(int engineId) {
    return host::CCorrelateBuffPool::instance()->Buffer(engineId);
}

void CCorrelateBuff::FetchInRecords(AlmList& batch) {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_fetchCount;
    // The flags are tested under the lock before waiting, so a wake-up or exit set earlier is not
    // missed and the call returns at once.
    if (m_in.empty() && !m_exit && !m_wakeUp) {
        ++m_waiters;
        m_cond.wait_for(lock, std::chrono::milliseconds(waitBound()),
                        [this] { return !m_in.empty() || m_exit || m_wakeUp; });
        --m_waiters;
    }
    // A wake-up is used up by one fetch, even one that found records; m_exit stays set and keeps
    // later fetches from waiting.
    m_wakeUp = false;
    batch.splice(batch.end(), m_in);
}

void CCorrelateBuff::WakeUpInThread() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_wakeUp = true;
    ++m_wakeUpCount;
    m_cond.notify_all();
}

void CCorrelateBuff::setExitFlag(bool exit) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Only a real change is reported: setting the flag twice must count once in the pool's
        // m_exitCount.
        changed = m_exit != exit;
        m_exit = exit;
        m_cond.notify_all();
    }
    // Called after m_mutex is released, since the pool takes its own m_outMutex; the two are not
    // held together.
    if (changed && m_pool) m_pool->ExitFlagChanged(exit);
}

void CCorrelateBuff::WakeUpOutThread() {
    if (m_pool) m_pool->WakeUpOut();
}

void CCorrelateBuff::AddInRecords(AlmList& batch) {
    if (batch.empty()) return;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_in.splice(m_in.end(), batch);
    m_cond.notify_all();
}

void CCorrelateBuff::AddOutRecords(AlmList& batch) {
    host::CCorrelateBuffPool::instance()->AddOutRecords(batch);
}

void CCorrelateBuff::FetchOutRecords(AlmList& batch, bool wait) {
    host::CCorrelateBuffPool::instance()->FetchOutRecords(batch, wait);
}

long CCorrelateBuff::GetTotalInBuffSize() {
    return host::CCorrelateBuffPool::instance()->GetTotalInBuffSize();
}

long CCorrelateBuff::GetOutBuffSize() {
    return host::CCorrelateBuffPool::instance()->GetOutBuffSize();
}

int32_t CCorrelateBuff::FreshBufferSize() {
    return host::CCorrelateBuffPool::instance()->FreshBufferSize();
}

int CCorrelateBuff::waitBound() const {
    // A buffer built outside the pool has no m_pool and uses the default bound.
    return m_pool ? m_pool->WaitBound() : kDefaultWaitBoundMs;
}

long CCorrelateBuff::GetInBuffSize() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<long>(m_in.size());
}

bool CCorrelateBuff::GetExitFlag() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_exit;
}

int CCorrelateBuff::GetInWaiters() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_waiters;
}

long CCorrelateBuff::GetFetchInCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_fetchCount;
}

long CCorrelateBuff::GetWakeUpInCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_wakeUpCount;
}

// ---- the buffers and their shared output side ----

host::CCorrelateBuffPool::~CCorrelateBuffPool() = default;

std::unique_ptr<CCorrelateBuff> host::CCorrelateBuffPool::CreateBuff(int engineId) {
    return std::make_unique<CCorrelateBuff>(engineId);
}

CCorrelateBuff* host::CCorrelateBuffPool::Buffer(int engineId) {
    if (engineId < 0) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CCorrelateBuff::Instance, invalid engine id %d",
                           engineId);
        return nullptr;
    }
    {
        // Every pass of every engine looks its buffer up: readers do not wait for one another.
        std::shared_lock<std::shared_mutex> reading(m_buffsMutex);
        auto it = m_buffs.find(engineId);
        if (it != m_buffs.end()) return it->second.get();
    }
    // The shared lock is gone by now, so another thread may have created the buffer in between;
    // the slot is tested again under the exclusive lock.
    std::lock_guard<std::shared_mutex> guard(m_buffsMutex);
    std::unique_ptr<CCorrelateBuff>& slot = m_buffs[engineId];
    if (!slot) {
        slot = CreateBuff(engineId);
        // Linked before the lock is released, so no other thread finds a buffer without its pool.
        slot->m_pool = this;
    }
    return slot.get();
}

void host::CCorrelateBuffPool::AddOutRecords(AlmList& batch) {
    if (batch.empty()) return;
    std::lock_guard<std::mutex> guard(m_outMutex);
    m_out.splice(m_out.end(), batch);
    m_outCond.notify_all();
}

void host::CCorrelateBuffPool::FetchOutRecords(AlmList& batch, bool wait) {
    std::unique_lock<std::mutex> lock(m_outMutex);
    // A call with wait false neither waits nor clears a pending wake-up, which is left for a
    // waiting fetch.
    if (wait) {
        if (m_out.empty() && !m_outWakeUp && m_exitCount == 0)
            m_outCond.wait_for(lock, std::chrono::milliseconds(WaitBound()),
                               [this] { return !m_out.empty() || m_outWakeUp || m_exitCount > 0; });
        m_outWakeUp = false;
    }
    batch.splice(batch.end(), m_out);
}

long host::CCorrelateBuffPool::GetTotalInBuffSize() {
    std::shared_lock<std::shared_mutex> reading(m_buffsMutex);
    long total = 0;
    // Each buffer locks its own mutex only while it is counted, so under load the total is not the
    // state of a single moment.
    for (auto& entry : m_buffs) total += entry.second->GetInBuffSize();
    return total;
}

long host::CCorrelateBuffPool::GetOutBuffSize() {
    std::lock_guard<std::mutex> guard(m_outMutex);
    return static_cast<long>(m_out.size());
}

int32_t host::CCorrelateBuffPool::FreshBufferSize() {
    host::Journal("CCorrelateBuff::FreshBufferSize");
    ++m_freshCount;
    return m_freshResult;
}

void host::CCorrelateBuffPool::ExitFlagChanged(bool set) {
    std::lock_guard<std::mutex> guard(m_outMutex);
    // Two exiting engines make 2; when one clears its flag, 1 remains and output waits still end
    // at once until the count is back at 0.
    m_exitCount += set ? 1 : -1;
    m_outCond.notify_all();
}

void host::CCorrelateBuffPool::WakeUpOut() {
    std::lock_guard<std::mutex> guard(m_outMutex);
    m_outWakeUp = true;
    m_outCond.notify_all();
}

}  // namespace Norvfm
