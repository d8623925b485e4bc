/*
 * Passes alarm batches from producers to a consumer thread through one shared buffer whose limits
 * come from the central configuration. pushAlarms adds a batch and signals; popAlarms fetches, and
 * when nothing is there waits once and fetches again. The manager's m_mutex covers the exit and
 * destroyed flags and the count of threads inside popAlarms, while the buffer locks itself and is
 * reached through an atomic pointer. Teardown has a fixed order: the instance is retired, leases
 * run out, poppers leave, and only then is the buffer deleted.
 */
#include <ace/Guard_T.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/config_value.h"
#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/service_stop.h"
#include "common/singleton.h"
#include "fm_common/central_cfg.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "fmtask/result_codes.h"
#include "intake/alm_persist_buffer.h"

namespace Norvfm {
namespace {

const std::string kSystemCfgPath = "/norv/tazo/system";
const std::string kBuffCntLimitKey = "BuffCntLimit";
const std::string kGetOutBuffLimitKey = "GetOutBuffLimit";
constexpr uint32_t kDefaultBuffCntLimit = 100000;
constexpr uint32_t kDefaultGetOutBuffLimit = 200;

// One limit from "/norv/tazo/system": the default, with its trace, when the key is missing or its
// value is below 1.
uint32_t ReadLimit(const std::string& key, uint32_t fallback, const char* missingTrace,
                   const char* smallTrace) {
    std::string value;
    if (CCentralCfg::instance()->GetParamValue(kSystemCfgPath, key, value) != FM_OK) {
        FMTRACE(TRACE_ERROR, "%s", missingTrace);
        return fallback;
    }
    int64_t limit = 0;
    // Zero must not get through as a limit: with a get-out limit of 0, FetchRecords would hand out
    // nothing while records remain, and popAlarms, seeing a non-empty buffer, would return empty
    // batches without ever waiting.
    if (!ReadSettingNumber(value, 0, UINT32_MAX, limit) || limit < 1) {
        FMTRACE(TRACE_ERROR, "%s", smallTrace);
        return fallback;
    }
    return static_cast<uint32_t>(limit);
}

// Leasing and destroy must use this same gate, because destroy waits on it for the leases handed
// out by LeasePersistBufferMgr.
SingletonGate g_gate;

// Managers destroyed by the host; kept (reachable, never freed) because a consumer thread may still
// hold the pointer. One small object per destroy.
std::vector<CAlmPersistBufferMgr*>& Retired() {
    // The vector is allocated and never deleted, so no static destructor releases it at process
    // exit. destroy appends to it while holding m_instanceMutex, which is why it has no lock of
    // its own.
    static std::vector<CAlmPersistBufferMgr*>* retired = new std::vector<CAlmPersistBufferMgr*>;
    return *retired;
}

}  // namespace

std::atomic<CAlmPersistBufferMgr*> CAlmPersistBufferMgr::m_pInstance{nullptr};
ACE_Thread_Mutex CAlmPersistBufferMgr::m_instanceMutex;
std::atomic<CAlmPersistBuffer*> CAlmPersistBufferMgr::m_pAlmPersistBuffer{nullptr};

// Both conditions are bound to m_mutex: m_condition wakes consumers for records or exit,
// m_idleCondition tells releasePoppers that the last popper has left.
CAlmPersistBufferMgr::CAlmPersistBufferMgr()
    : m_condition(m_mutex), m_bExit(false), m_bDestroyed(false), m_idleCondition(m_mutex), m_poppers(0) {}

// The manager is returned even when initialize fails. If that leaves no buffer, pushes and pops
// answer false and getAlarmSize answers 0.
CAlmPersistBufferMgr* CAlmPersistBufferMgr::Create() {
    CAlmPersistBufferMgr* mgr = new CAlmPersistBufferMgr;
    mgr->initialize();  // traces and answers false rather than throwing
    return mgr;
}

CAlmPersistBufferMgr::~CAlmPersistBufferMgr() = default;

CAlmPersistBufferMgr* CAlmPersistBufferMgr::instance() {
    try {
        return HostInstance(m_pInstance, m_instanceMutex, &CAlmPersistBufferMgr::Create);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistBufferMgr::instance, throw some exception!");
        return nullptr;
    }
}

void CAlmPersistBufferMgr::destroy() {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_instanceMutex);
        CAlmPersistBufferMgr* mgr = RetireInstanceLocked(m_pInstance, g_gate);
        if (!mgr) return;
        // The receive thread's push is over before the buffer goes (its lease takes no class mutex).
        WaitForLeases(g_gate);
        // A consumer still in popAlarms is woken and leaves before the buffer goes.
        mgr->releasePoppers();
        // The pointer is cleared in the same step that takes the buffer out, so a manager created
        // later builds a new buffer. Records still held are dropped with the old one.
        delete m_pAlmPersistBuffer.exchange(nullptr, std::memory_order_acq_rel);
        Retired().push_back(mgr);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistBufferMgr::destroy, throw some exception!");
    }
}

// An exception yields an empty lease, so the caller has to test the lease before using it, as
// filterAlarms does.
SingletonLease<CAlmPersistBufferMgr> LeasePersistBufferMgr() {
    try {
        return LeaseInstance(CAlmPersistBufferMgr::m_pInstance, CAlmPersistBufferMgr::m_instanceMutex, g_gate,
                             !ServiceStopping(), &CAlmPersistBufferMgr::Create);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistBufferMgr::instance, throw some exception!");
        return SingletonLease<CAlmPersistBufferMgr>();
    }
}

bool CAlmPersistBufferMgr::initialize() {
    FuncTraceWrapper scope("CAlmPersistBufferMgr::initialize");
    try {
        uint32_t countLimit = kDefaultBuffCntLimit;
        uint32_t getOutLimit = kDefaultGetOutBuffLimit;
        GetMaxBuffOutLimit(countLimit, getOutLimit);
        FMTRACE(TRACE_PROGRESS, "CAlmPersistBufferMgr::initialize, buffer count limit: %u, get out limit: %u",
                countLimit, getOutLimit);
        CAlmPersistBuffer* buffer = m_pAlmPersistBuffer.load(std::memory_order_acquire);
        if (buffer) return buffer->initialize(countLimit, getOutLimit);  // keeps the records held
        // The unique_ptr frees the buffer if setting it up throws. The limits are set before the
        // release store publishes the pointer, so a thread that loads it with acquire never sees
        // the constructor's zero limits.
        std::unique_ptr<CAlmPersistBuffer> created(new CAlmPersistBuffer);
        const bool ok = created->initialize(countLimit, getOutLimit);
        m_pAlmPersistBuffer.store(created.release(), std::memory_order_release);
        return ok;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistBufferMgr::initialize, throw some exception!");
        return false;
    }
}

// Each limit falls back on its own: with BuffCntLimit missing and GetOutBuffLimit set to 500, the
// result is 100000 and 500.
void CAlmPersistBufferMgr::GetMaxBuffOutLimit(uint32_t& countLimit, uint32_t& getOutLimit) {
    FuncTraceWrapper scope("CAlmPersistBufferMgr::GetMaxBuffOutLimit");
    countLimit =
        ReadLimit(kBuffCntLimitKey, kDefaultBuffCntLimit,
                  "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxBuffCount. Using default 100000!",
                  "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxBuffCount. is too small");
    getOutLimit =
        ReadLimit(kGetOutBuffLimitKey, kDefaultGetOutBuffLimit,
                  "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxGetOutBuff. Using default 200!",
                  "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxGetOutBuff. is too small!");
}

bool CAlmPersistBufferMgr::pushAlarms(AlmList& alarms) {
    FuncTraceWrapper scope("CAlmPersistBufferMgr::pushAlarms");
    try {
        CAlmPersistBuffer* buffer = m_pAlmPersistBuffer.load(std::memory_order_acquire);
        if (!buffer) return false;
        // A refused batch stays with the caller, but the consumer is signalled all the same, since
        // a full buffer has records for it to take.
        const bool added = buffer->AddRecords(alarms);
        // Signalled under the mutex the consumer tests and waits under, so the wake-up is not lost.
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        m_condition.signal();
        return added;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistBufferMgr::pushAlarms, throw some exception!");
        return false;
    }
}

// True does not promise records: the batch can be empty after an exit request or a wake-up that
// brought none. False means that the manager is destroyed, there is no buffer, or an exception was
// caught.
bool CAlmPersistBufferMgr::popAlarms(AlmList& alarms) {
    FuncTraceWrapper scope("CAlmPersistBufferMgr::popAlarms");
    try {
        if (!enterPop()) return false;
        // Counts this thread out on every return and on an exception. A missed leavePop would keep
        // releasePoppers, and with it destroy, waiting forever.
        struct Leave {
            CAlmPersistBufferMgr* mgr;
            ~Leave() { mgr->leavePop(); }
        } leave{this};
        CAlmPersistBuffer* buffer = m_pAlmPersistBuffer.load(std::memory_order_acquire);
        if (!buffer) return false;
        // Fetching comes before the exit test, so records still buffered after wakeUpThread are
        // handed out portion by portion before the empty answer appears.
        buffer->FetchRecords(alarms);
        if (!alarms.empty()) return true;
        {
            // A push may have landed since the fetch above, so the size is tested again under the
            // mutex that pushAlarms signals under. The wait releases this mutex, letting the
            // producer in.
            ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
            if (m_bExit) return true;
            // Lock order: the manager's mutex, then the buffer's (inside getSize).
            if (buffer->getSize() == 0) {
                FMTRACE(TRACE_DETAIL, "CAlmPersistBufferMgr::popAlarms, buffer is empty, waiting");
                m_condition.wait();
            }
            // Woken by destroy: the buffer is about to go.
            if (m_bDestroyed) return false;
        }
        return buffer->FetchRecords(alarms);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistBufferMgr::popAlarms, throw some exception!");
        return false;
    }
}

int32_t CAlmPersistBufferMgr::getAlarmSize() {
    try {
        CAlmPersistBuffer* buffer = m_pAlmPersistBuffer.load(std::memory_order_acquire);
        return buffer ? buffer->getSize() : 0;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistBufferMgr::getAlarmSize, throw some exception!");
        return 0;
    }
}

// The flag is set under m_mutex before the signal, so a consumer either sees it before waiting or
// is already waiting and gets woken. Only one waiter is signalled here; releasePoppers wakes them
// all.
bool CAlmPersistBufferMgr::wakeUpThread() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    m_bExit = true;
    m_condition.signal();
    return true;
}

bool CAlmPersistBufferMgr::isExit() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    return m_bExit;
}

// The test and the count share one lock hold, so releasePoppers either waits for this thread or
// has already made it turn back.
bool CAlmPersistBufferMgr::enterPop() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    if (m_bDestroyed) return false;
    ++m_poppers;
    return true;
}

void CAlmPersistBufferMgr::leavePop() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    // Only the last one out wakes destroy: with two poppers, going from 2 to 1 is silent and 1 to
    // 0 broadcasts.
    if (--m_poppers == 0) m_idleCondition.broadcast();
}

// Both flags are set before the broadcast, so a woken popper finds m_bDestroyed and returns
// without touching the buffer again. Waiting on m_idleCondition gives up m_mutex, which leavePop
// needs; with no poppers inside, this returns at once.
void CAlmPersistBufferMgr::releasePoppers() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    m_bExit = true;
    m_bDestroyed = true;
    m_condition.broadcast();
    // With the exit flag set no popper waits for records any more, so each one leaves.
    while (m_poppers > 0) m_idleCondition.wait();
}

}  // namespace Norvfm
