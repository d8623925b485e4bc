#include "fmtask/alm_rec_task.h"

#include <ace/Guard_T.h>
#include <ace/OS_NS_sys_time.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/batch_prefetch.h"
#include "common/config_value.h"
#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/service_stop.h"
#include "common/singleton.h"
#include "common/task_pass.h"
#include "fm_alarmdef/alarm_define_util.h"
#include "fm_common/calculate_time.h"
#include "fm_common/central_cfg.h"
#include "fm_common/fdn_manager.h"
#include "fm_common/fdn_update.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/param_flag.h"
#include "fm_common/task_buf_mgr.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/product_alarm_process.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "intake/alm_persist_filter.h"
#include "os/os_seam.h"

namespace Norvfm {
namespace {

constexpr int32_t kDefaultTaskBuffMaxSize = 5000;
constexpr uint32_t kBackPressurePauseMs = 3000;
constexpr uint32_t kPausedPassMs = 1000;
constexpr uint32_t kRefetchPauseMs = 1000;
constexpr int kGateStepSeconds = 1;
constexpr int32_t kPauseWaitSeconds = 10;
constexpr int32_t kUnknownFdnId = -2;

SingletonGate g_gate;
// Serialises Init: a second Init waits for the first and then only rereads the mark.
ACE_Thread_Mutex g_initMutex;

bool hasRootAlarm(const AlmRecord_t& record) {
    return !record.getDevRootID().empty() || !record.getRootId().empty();
}

// The correlation state of an alarm that has a root alarm: bit 8 becomes bit 7; with neither
// bit 7 nor bit 8, bit 6 is set; bit 7 alone stays.
void applyCorrelationFlags(uint32_t& para8) {
    if (getParamFlag(para8, 8)) {
        setParamFlag(para8, 8, 0);
        setParamFlag(para8, 7, 1);
    } else if (!getParamFlag(para8, 7)) {
        setParamFlag(para8, 6, 1);
    }
}

}  // namespace

// The FDN texts of a batch and the records that name them. Each record keeps the slots of its three
// texts, so setting the ids after the one lookup walks the records without hashing a text again.
// Keys view the records' own strings: the records outlive the map and keep their texts meanwhile.
class CAlmRecTask::FdnTextIds {
  public:
    // Called in the pass's walk: a failure here costs the batch its ids (as a failed lookup does),
    // never its records.
    void Add(AlmRecord_t& record) {
        if (m_failed) return;
        try {
            m_records.push_back(
                {&record, slotOf(record.getNE()), slotOf(record.getMoDn()), slotOf(record.getLinkDn())});
        } catch (...) {
            m_failed = true;
        }
    }
    bool Failed() const { return m_failed; }
    void Clear() {
        m_slots.clear();
        m_texts.clear();
        m_ids.clear();
        m_records.clear();
        m_failed = false;
    }
    // One call to the id service for all the texts; unknown ones keep -2.
    void Resolve() {
        std::set<std::string> texts;
        for (std::string_view text : m_texts) texts.emplace(text);
        std::map<std::string, int32_t> ids;
        CFdnManager::instance()->GetIntFdnMap(texts, ids);
        for (const auto& entry : ids) {
            auto it = m_slots.find(entry.first);
            if (it != m_slots.end()) m_ids[it->second] = entry.second;
        }
    }
    // Row 0 of every record added: column 18 (link) first, so a row that must grow grows once.
    void SetIds() {
        constexpr size_t kAhead = 8;  // records whose id row is prefetched ahead of the one being set
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (i + kAhead < m_records.size())
                __builtin_prefetch(&m_records[i + kAhead].record->intFdnIds, 1);
            const Named& named = m_records[i];
            QVFMIntSeqSeq& row = named.record->intFdnIds;
            row.setValue(0, FDN_ID_COL_LINK, idAt(named.link));
            row.setValue(0, FDN_ID_COL_NE, idAt(named.ne));
            row.setValue(0, FDN_ID_COL_MO, idAt(named.mo));
        }
    }

  private:
    static constexpr int32_t kNoText = -1;
    struct Named {
        AlmRecord_t* record;
        int32_t ne;
        int32_t mo;
        int32_t link;
    };

    int32_t slotOf(const std::string& text) {
        if (text.empty()) return kNoText;
        auto [it, added] = m_slots.try_emplace(text, static_cast<int32_t>(m_texts.size()));
        if (added) {
            m_texts.emplace_back(text);
            m_ids.push_back(kUnknownFdnId);
        }
        return it->second;
    }
    int32_t idAt(int32_t slot) const { return slot == kNoText ? kUnknownFdnId : m_ids[slot]; }

    std::unordered_map<std::string_view, int32_t> m_slots;  // text -> slot
    std::vector<std::string_view> m_texts;                  // by slot
    std::vector<int32_t> m_ids;                             // by slot
    std::vector<Named> m_records;
    bool m_failed = false;
};

std::atomic<CAlmRecTask*> CAlmRecTask::m_AlmRceTask{nullptr};
ACE_Thread_Mutex CAlmRecTask::m_InstanceMutex;

CAlmRecTask::CAlmRecTask()
    : CThreadTask("CAlmRecTask_Task", 1),
      m_lTaskBuffMaxSize(kDefaultTaskBuffMaxSize),
      m_bFetchAlm(true),
      m_bPassBusy(false),
      m_fetchResumed(m_mutex),
      m_passIdle(m_mutex),
      m_lC1ValueRuleExistTime(CNorvSettingOP::instance()->getC1ValueRuleExistTime()) {
    LiveLibraryTasks().fetch_add(1);
}

CAlmRecTask::~CAlmRecTask() {
    stop();
    LiveLibraryTasks().fetch_sub(1);
}

CAlmRecTask* CAlmRecTask::Instance() {
    try {
        return HostInstance(m_AlmRceTask, m_InstanceMutex, [] { return new CAlmRecTask; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::Instance, throw some exception!");
        return nullptr;
    }
}

SingletonLease<CAlmRecTask> LeaseAlmRecTask() {
    try {
        return LeaseInstance(CAlmRecTask::m_AlmRceTask, CAlmRecTask::m_InstanceMutex, g_gate,
                             !ServiceStopping(), [] { return new CAlmRecTask; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::Instance, throw some exception!");
        return SingletonLease<CAlmRecTask>();
    }
}

void CAlmRecTask::Destroy() {
    try {
        // Deleted outside the class mutex: the stop joins the thread.
        delete RetireInstance(m_AlmRceTask, m_InstanceMutex, g_gate);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::Destroy, throw some exception!");
    }
}

int32_t CAlmRecTask::Init() {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(g_initMutex);
        std::string text;
        int64_t mark = kDefaultTaskBuffMaxSize;
        if (CCentralCfg::instance()->GetParamValue("/norv/tazo/alarm_receive", "Task_Buff_Max_Size", text) !=
                FM_OK ||
            !ReadSettingNumber(text, INT32_MIN, INT32_MAX, mark)) {
            mark = kDefaultTaskBuffMaxSize;
            FMTRACE(TRACE_WARNING, "CAlmRecTask::Init, Get Task_Buff_Max_Size failed! Set default value:%d",
                    static_cast<int32_t>(mark));
        }
        m_lTaskBuffMaxSize = static_cast<int32_t>(mark);
        FMTRACE(TRACE_PROGRESS, "CAlmRecTask::Init, alarm receive task buff max size: %d",
                static_cast<int32_t>(mark));
        open(0);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::Init, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CAlmRecTask::ProcessTask() {
    int32_t buffSize = CFMTaskBufMgr::instance()->GetAllTaskBuffSize();
    while (buffSize >= m_lTaskBuffMaxSize) {
        // The task's own stop ends the wait too, so a stop never waits for the buffers to drain.
        if (GetStatusGuard() == FM_TASK_STATUS_STOPPING || GetStatusGuard() == FM_TASK_STATUS_STOPPED)
            return FM_FAIL;
        if (ServiceStopping()) {
            // Every pass fails at once until the host stops the task: pause, and trace it once a second.
            static FailureTraceLimiter limiter;
            int32_t skipped = 0;
            if (limiter.Due(skipped)) IsSystemStopping("CAlmRecTask::ProcessTask");
            PauseIdlePass();
            return FM_FAIL;
        }
        Sleep(kBackPressurePauseMs);
        FMTRACE(TRACE_PROGRESS, "CAlmRecTask::ProcessTask, GetAllTaskBuffSize return value:%d, waiting...",
                buffSize);
        buffSize = CFMTaskBufMgr::instance()->GetAllTaskBuffSize();
    }
    {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        if (!m_bFetchAlm) {
            FMTRACE(TRACE_PROGRESS, "CAlmRecTask::ProcessTask nefdn changing.....");
            // The pause is taken under m_mutex on purpose: the FDN change's own calls
            // (setUpdateNefdnEnd, setFetchAlmFlag) wait for it, so a change is never half seen by a pass.
            Sleep(kPausedPassMs);
            return 0;
        }
    }
    // However the pass ends, its busy mark (set in getAlarms once it has records) ends with it.
    struct BusyPassEnd {
        CAlmRecTask& task;
        ~BusyPassEnd() { task.endBusyPass(); }
    } busyEnd{*this};
    AlmList events;
    AlmList alarms;
    FdnTextIds eventTexts;
    FdnTextIds alarmTexts;
    getAlarms(events, alarms, eventTexts, alarmTexts);
    if (!alarms.empty()) processAlarms(alarms, alarmTexts);
    if (!events.empty()) {
        // Each host call is guarded on its own: one that fails loses none of the others' work.
        setFdnIds(eventTexts);  // traces its own failure
        GuardedStep("CAlmRecTask::ProcessTask", "addRecords",
                    [&] { CEventLogMgr::instance()->addRecords(events); });
        GuardedStep("CAlmRecTask::ProcessTask", "sendEventPostProcessMessage",
                    [&] { CFMMessageSendTool::instance()->sendEventPostProcessMessage(0, events); });
    }
    ReleaseBatch(alarms);
    ReleaseBatch(events);
    return 0;
}

void CAlmRecTask::getAlarms(AlmList& events, AlmList& alarms, FdnTextIds& eventTexts,
                            FdnTextIds& alarmTexts) {
    AlmList batch;
    CCorrelateBuff::FetchOutRecords(batch, false);
    if (batch.empty()) {
        Sleep(kRefetchPauseMs);
        CCorrelateBuff::FetchOutRecords(batch, true);
    }
    if (batch.empty()) return;
    // Fetched while an NE FDN change may be starting: the records wait for its names.
    waitForResumeAndMarkBusy();

    std::list<FMNameValue_t> matches;
    {
        // Held for the walk: a destroy of the MO-delete task waits until the walk is over. Without the
        // task (destroyed, or the service stopping) no record counts as one of a deleted MO.
        SingletonLease<CMODeleteProcess> moDelete = LeaseMODeleteProcess();
        if (!moDelete)
            FMTRACE(TRACE_WARNING, "CAlmRecTask::getAlarms, no MO-delete task, deleted MOs not checked");
        // One walk: each record leaves the batch for clear matching, the events or the alarms.
        BatchPrefetch ahead(batch);
        while (!batch.empty()) {
            ahead.Next();
            AlmRecord_t* record = batch.front().get();
            if (!record) {
                FMTRACE(TRACE_ERROR, "CAlmRecTask::getAlarms, alarm handle without record dropped");
                batch.pop_front();
                continue;
            }
            bool deleted = false;
            if (moDelete)
                GuardedStep("CAlmRecTask::getAlarms", "checkIfDeletedMOAlarm",
                            [&] { deleted = moDelete->checkIfDeletedMOAlarm(*record); });
            FMNameValue_t pair;
            if (deleted && GuardedStep("CAlmRecTask::getAlarms", "CreateAlmMatchInfo", [&] {
                    QVFMAlarmDefineUtil::CreateAlmMatchInfo(*record, pair.name, pair.value);
                })) {
                matches.push_back(pair);
                FMTRACE(TRACE_PROGRESS, "CAlmRecTask::getAlarms,deleted NE alarms,NEFDN:%s,Csn:%d, DevCsn:%d",
                        record->nefdn.c_str(), record->csn, record->devCsn);
                batch.pop_front();
                continue;
            }
            if (record->category == ALM_CATEGORY_EVENT) {
                eventTexts.Add(*record);
                events.splice(events.end(), batch, batch.begin());
                continue;
            }
            if (hasRootAlarm(*record) && record->category != 9 && record->category != 20)
                applyCorrelationFlags(record->para8);
            alarmTexts.Add(*record);
            alarms.splice(alarms.end(), batch, batch.begin());
        }
    }
    if (!matches.empty())
        GuardedStep("CAlmRecTask::getAlarms", "processEvent",
                    [&] { CFMClearMatchMgr::instance()->processEvent(10, matches); });

    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    if (m_fdnSourceList.empty()) return;
    // The pending NE FDN changes go over the whole batch at once (they expire as they are applied),
    // and the records' texts are collected anew.
    const bool hadEvents = !events.empty();
    const auto firstEvent = events.begin();
    alarms.splice(alarms.end(), events);
    GuardedStep("CAlmRecTask::getAlarms", "updateFdn4Alms", [&] {
        updateFdn4Alms("CAlmRecTask::getAlarms", m_lC1ValueRuleExistTime, m_fdnSourceList, alarms);
    });
    if (hadEvents) events.splice(events.end(), alarms, firstEvent, alarms.end());
    eventTexts.Clear();
    alarmTexts.Clear();
    for (const AlmPtr& handle : events) eventTexts.Add(*handle);
    for (const AlmPtr& handle : alarms) alarmTexts.Add(*handle);
}

void CAlmRecTask::processAlarms(AlmList& alarms, FdnTextIds& texts) {
    CCalculateTime timing("AR@log CAlmRecTask::processAlarms", static_cast<int32_t>(alarms.size()));
    setFdnIds(texts);  // traces its own failure
    GuardedStep("CAlmRecTask::processAlarms", "filterAlarms", [&] {
        if (SingletonLease<CAlmPersistFilter> filter = LeasePersistFilter()) filter->filterAlarms(alarms);
    });
    GuardedStep("CAlmRecTask::processAlarms", "handleAlarm",
                [&] { ProductAlarmProcessImpl::instance()->handleAlarm(2, alarms); });
}

void CAlmRecTask::checkAlmsFdn(AlmList& records) {
    try {
        FdnTextIds texts;
        for (const AlmPtr& handle : records)
            if (AlmRecord_t* record = handle.get()) texts.Add(*record);
        setFdnIds(texts);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::checkAlmsFdn, throw some exception!");
    }
}

void CAlmRecTask::setFdnIds(FdnTextIds& texts) {
    bool failed = texts.Failed();  // the texts could not all be collected
    if (!failed) {
        try {
            texts.Resolve();
            texts.SetIds();
        } catch (...) {
            failed = true;
        }
    }
    if (failed) FMTRACE(TRACE_ERROR, "CAlmRecTask::checkAlmsFdn, throw some exception!");
}

int CAlmRecTask::WakeUpThread() {
    try {
        const FMTaskStatus status = GetStatusGuard();
        const int engines = CorrelationEngineCount("CAlmRecTask::WakeUpThread");
        FMTRACE(TRACE_PROGRESS, "CAlmRecTask::WakeUpThread, iCorEngineNum:%d", engines);
        for (int engine = 0; engine < engines; ++engine) {
            CCorrelateBuff* buffer = CCorrelateBuff::Instance(engine);
            if (!buffer) continue;
            if (status == FM_TASK_STATUS_STOPPING || status == FM_TASK_STATUS_STOPPED)
                buffer->setExitFlag(true);
            buffer->WakeUpOutThread();
        }
        if (status == FM_TASK_STATUS_STOPPING || status == FM_TASK_STATUS_STOPPED) {
            // A pass waiting for a paused NE FDN change sees the stop at once.
            ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
            m_fetchResumed.broadcast();
        }
        return 0;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::WakeUpThread, throw some exception!");
        return FM_EXCEPTION;
    }
}

bool CAlmRecTask::passStopping() {
    const FMTaskStatus status = GetStatusGuard();
    return status == FM_TASK_STATUS_STOPPING || status == FM_TASK_STATUS_STOPPED || ServiceStopping();
}

void CAlmRecTask::waitForResumeAndMarkBusy() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    if (!m_bFetchAlm)
        FMTRACE(TRACE_PROGRESS, "CAlmRecTask::getAlarms, nefdn changing, fetched records wait for it");
    // In steps, so a stop is seen also when its wake-up came before this wait.
    while (!m_bFetchAlm && !passStopping()) {
        const ACE_Time_Value until = ACE_OS::gettimeofday() + ACE_Time_Value(kGateStepSeconds);
        m_fetchResumed.wait(&until);
    }
    m_bPassBusy = true;
}

void CAlmRecTask::endBusyPass() {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        if (!m_bPassBusy) return;
        m_bPassBusy = false;
        m_passIdle.broadcast();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::endBusyPass, throw some exception!");
    }
}

void CAlmRecTask::setFetchAlmFlag(bool bFetch) {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        m_bFetchAlm = bFetch;
        if (bFetch) {
            m_fetchResumed.broadcast();
            return;
        }
        if (!m_bPassBusy) return;
        // Bounded by the os clock and by the number of steps, whichever ends first. The deadline is
        // read before the trace, so a clock that moves once the wait is announced is counted.
        const int32_t deadline = GetCurrentUtcTime() + kPauseWaitSeconds;
        FMTRACE(TRACE_DETAIL, "CAlmRecTask::setFetchAlmFlag, waiting for the receive pass under way");
        for (int32_t step = 0; m_bPassBusy; ++step) {
            if (step >= kPauseWaitSeconds || GetCurrentUtcTime() >= deadline) {
                FMTRACE(TRACE_WARNING,
                        "CAlmRecTask::setFetchAlmFlag, the receive pass under way did not end in %d s, "
                        "going on",
                        kPauseWaitSeconds);
                return;
            }
            const ACE_Time_Value until = ACE_OS::gettimeofday() + ACE_Time_Value(kGateStepSeconds);
            m_passIdle.wait(&until);
        }
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::setFetchAlmFlag, throw some exception!");
    }
}

bool CAlmRecTask::GetFetchAlmFlag() {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        return m_bFetchAlm;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::GetFetchAlmFlag, throw some exception!");
        return true;
    }
}

void CAlmRecTask::setUpdateNefdnEnd(const FdnUpdateSource& source) {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        m_fdnSourceList.push_back(source);
        FMTRACE(TRACE_PROGRESS,
                "CAlmRecTask::setUpdateNefdnEnd m_fdnSourceList.size:%d, oldfdn:%s, newfdn:%s, startTime:%d",
                static_cast<int>(m_fdnSourceList.size()), source.oldFdn.c_str(), source.newFdn.c_str(),
                source.lStartTime);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::setUpdateNefdnEnd, throw some exception!");
    }
}

size_t CAlmRecTask::GetPendingFdnChangeCount() {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        return m_fdnSourceList.size();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmRecTask::GetPendingFdnChangeCount, throw some exception!");
        return 0;
    }
}

}  // namespace Norvfm
