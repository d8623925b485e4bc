/*
 * Drives the correlation engines by time, with one periodic timer for each engine.
 * RegisterTimerTask records in a map which timer belongs to which engine, and TimeOut uses that
 * map to find the engine and buffer to work on. Registration, passes and unregistration share the
 * map under m_mapMutex, which is held just for the map access and not during engine work. Within a
 * pass, the buffer's own lock guards the engine.
 */
#include "fmtask/timer_correlate.h"

#include <ace/Guard_T.h>

#include <cstdint>
#include <string>

#include "common/config_value.h"
#include "common/fm_trace.h"
#include "fm_common/central_cfg.h"
#include "fm_common/lock.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"
#include "os/os_seam.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerCorrelate::TimeOut";
constexpr const char* kTimerPath = "/norv/tazo/timer";
constexpr const char* kCorrelateKey = "Correlate_Process";
constexpr int32_t kDefaultInterval = 1;

// The period as configured: a text that is no number reads as 0, and is passed on unchecked (the
// task manager raises a period below 1 s to 1 s).
int32_t ConfiguredInterval() {
    std::string text;
    // The default of 1 applies only when the parameter cannot be read; a parameter that is read
    // but holds no number gives 0 instead.
    if (CCentralCfg::instance()->GetParamValue(kTimerPath, kCorrelateKey, text) != FM_OK) {
        FMTRACE(TRACE_PROGRESS, "RegisterTimerTask: timer_task Correlate_Process fail");
        return kDefaultInterval;
    }
    int64_t value = 0;
    if (!ReadSettingNumber(text, INT32_MIN, INT32_MAX, value)) value = 0;
    return static_cast<int32_t>(value);
}

}  // namespace

std::atomic<CTimerCorrelate*> CTimerCorrelate::_instance{nullptr};
ACE_Thread_Mutex CTimerCorrelate::m_dmtx;

CTimerCorrelate::CTimerCorrelate() : m_lInterval(60), m_lTimerID(0) {}

CTimerCorrelate::~CTimerCorrelate() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mapMutex);
    mapTimerID2EngineID.clear();
}

CTimerCorrelate* CTimerCorrelate::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerCorrelate", [] { return new CTimerCorrelate; });
}

void CTimerCorrelate::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerCorrelate", [](CTimerCorrelate* timer) { delete timer; });
}

int CTimerCorrelate::RegisterTimerTask() {
    return timers::Guarded("CTimerCorrelate::RegisterTimerTask", [this] {
        m_lInterval = ConfiguredInterval();
        FMTRACE(TRACE_PROGRESS, "RegisterTimerTask: timer_task Correlate_Process is: %d", m_lInterval);
        const int engines = CNorvSettingOP::instance()->getCorEngineNum();
        FMTRACE(TRACE_PROGRESS, "RegisterTimerTask: timer_task Correlate_Process is: %d,iCorEngineNum:%d",
                m_lInterval, engines);
        // Engine ids run from 0 to engines - 1. With three engines and timer ids 7, 8 and 9, the
        // map becomes 7 to 0, 8 to 1 and 9 to 2. A count of 0 registers no timer and still answers
        // FM_OK.
        for (int32_t engine = 0; engine < engines; ++engine) {
            // A pass may fire before its id is mapped; it is then answered as an unknown id.
            const int32_t timerId =
                timers::RegisterTimeOut(kName, this, &CTimerCorrelate::TimeOut, m_lInterval);
            {
                ACE_Guard<ACE_Thread_Mutex> guard(m_mapMutex);
                mapTimerID2EngineID[timerId] = engine;
            }
            FMTRACE(TRACE_PROGRESS, "RegisterTimerTask:mapTimerID2EngineID:%ld:%ld",
                    static_cast<long>(timerId), static_cast<long>(engine));
        }
        return FM_OK;
    });
}

int CTimerCorrelate::UnRegisterTimerTask() {
    FuncTraceWrapper scope("CTimerCorrelate::UnRegisterTimerTask");
    return timers::Guarded("CTimerCorrelate::UnRegisterTimerTask", [this] {
        // Works on a copy so that the mutex is free while timers are unregistered: a pass running
        // meanwhile needs it for its own lookup and would otherwise be held up.
        std::map<int32_t, int32_t> mapped;
        {
            ACE_Guard<ACE_Thread_Mutex> guard(m_mapMutex);
            mapped = mapTimerID2EngineID;
        }
        for (const auto& entry : mapped) {
            timers::UnRegisterTask(entry.first);
            FMTRACE(TRACE_PROGRESS, "UnRegisterTimerTask:mapTimerID2EngineID:%ld:%ld",
                    static_cast<long>(entry.first), static_cast<long>(entry.second));
        }
        return FM_OK;
    });
}

// All engines share this method, so the timer id is what tells the passes apart. An unknown id or
// a missing engine or buffer is traced and ends this pass only.
int CTimerCorrelate::TimeOut(int timerId) {
    return timers::GuardedPass(kName, [this, timerId] {
        int32_t engineId = 0;
        {
            ACE_Guard<ACE_Thread_Mutex> guard(m_mapMutex);
            auto it = mapTimerID2EngineID.find(timerId);
            if (it == mapTimerID2EngineID.end()) {
                FMTRACE(TRACE_ERROR, "CTimerCorrelate::TimeOut: iTimerID(%ld) not in mapTimerID2EngineID.",
                        static_cast<long>(timerId));
                return;
            }
            // Copied out so that the engine work below runs without the map's lock and passes of
            // other engines need not wait for it.
            engineId = it->second;
        }
        CCorrelateBuff* buffer = CCorrelateBuff::Instance(engineId);
        CCorrelateEngine* engine = CCorrelateEngine::Instance(engineId);
        if (!buffer || !engine) {
            FMTRACE(TRACE_ERROR, "CTimerCorrelate::TimeOut: no engine or buffer %ld.",
                    static_cast<long>(engineId));
            return;
        }
        {
            // Both engine calls happen under the buffer's lock, and TimerProcess runs before this
            // pass sets the new current time.
            Lock_Guard guard(buffer->GetLock());
            engine->TimerProcess();
            engine->SetCurrentTime(GetCurrentUtcTime());
        }
        // Called after the inner block has released the lock, so a woken thread that needs it does
        // not find it still held by this pass.
        buffer->WakeUpInThread();
    });
}

}  // namespace Norvfm
