#include "intake/alm_persist_filter.h"

#include <vector>

#include "common/batch_prefetch.h"
#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/service_stop.h"
#include "common/singleton.h"
#include "fmtask/alm_persist_buffer_mgr.h"

namespace Norvfm {
namespace {
SingletonGate g_gate;
}  // namespace

std::atomic<CAlmPersistFilter*> CAlmPersistFilter::m_pInstance{nullptr};
ACE_Thread_Mutex CAlmPersistFilter::m_instanceMutex;

CAlmPersistFilter::CAlmPersistFilter() : m_persistStyle(ALM_PERSIST_STYLE_NONE) {
    m_persistStyle = CAlmPersistSettingMgr::instance()->GetPersistStyle();
    FMTRACE(TRACE_PROGRESS, "CAlmPersistFilter::CAlmPersistFilter, persist style: %d",
            static_cast<int32_t>(m_persistStyle));
}

CAlmPersistFilter* CAlmPersistFilter::instance() {
    try {
        return HostInstance(m_pInstance, m_instanceMutex, [] { return new CAlmPersistFilter; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistFilter::instance, throw some exception!");
        return nullptr;
    }
}

void CAlmPersistFilter::destroy() {
    try {
        delete RetireInstance(m_pInstance, m_instanceMutex, g_gate);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistFilter::destroy, throw some exception!");
    }
}

SingletonLease<CAlmPersistFilter> LeasePersistFilter() {
    try {
        return LeaseInstance(CAlmPersistFilter::m_pInstance, CAlmPersistFilter::m_instanceMutex, g_gate,
                             !ServiceStopping(), [] { return new CAlmPersistFilter; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistFilter::instance, throw some exception!");
        return SingletonLease<CAlmPersistFilter>();
    }
}

void CAlmPersistFilter::filterAlarms(AlmList& alarms) {
    FuncTraceWrapper scope("CAlmPersistFilter::filterAlarms");
    const ALM_PERSIST_STYLE style = m_persistStyle;
    if (alarms.empty()) return;
    if (style != ALM_PERSIST_STYLE_FLAGGED_ONLY && style != ALM_PERSIST_STYLE_ALL_ALARMS &&
        style != ALM_PERSIST_STYLE_DROP_FLAGGED)
        return;  // no persistence (0, or a value outside the known styles)
    try {
        CAlmPersistSettingMgr* settings = CAlmPersistSettingMgr::instance();
        // Decide and copy first; only then change the batch (moving list nodes cannot fail), so a
        // failure on the way leaves the batch as it came.
        AlmList copies;
        std::vector<AlmList::iterator> leaving;
        BatchPrefetch ahead(alarms);
        for (auto it = alarms.begin(); it != alarms.end(); ++it) {
            ahead.Next();
            const AlmRecord_t* alarm = it->get();
            if (!alarm) {
                FMTRACE(TRACE_WARNING,
                        "CAlmPersistFilter::filterAlarms, empty alarm handle left in the batch");
                continue;
            }
            bool copy = false;
            bool remove = false;
            if (style == ALM_PERSIST_STYLE_ALL_ALARMS) {
                if (alarm->category == 1 || alarm->category == 2) {
                    copy = true;
                    remove = settings->IsAlarmHasPersistFlag(*alarm);
                }
            } else if (settings->IsAlarmHasPersistFlag(*alarm)) {
                copy = style == ALM_PERSIST_STYLE_FLAGGED_ONLY;
                remove = true;
            }
            // A copy is a record of its own: the persistence path never shares one with alarm
            // processing. Record and holder are one block, built in the list's node.
            if (copy) copies.emplace_back(FMCopyInHolder(), *alarm);
            if (remove) leaving.push_back(it);
        }
        AlmList removed;
        for (auto it : leaving) removed.splice(removed.end(), alarms, it);
        if (copies.empty()) return;
        const int32_t copied = static_cast<int32_t>(copies.size());
        SingletonLease<CAlmPersistBufferMgr> buffer = LeasePersistBufferMgr();
        if (!buffer || !buffer->pushAlarms(copies)) {
            // The flagged alarms have left the batch all the same: say how many are lost.
            FMTRACE(TRACE_ERROR,
                    "CAlmPersistFilter::filterAlarms, persistence buffer refused %d alarm copies, %d "
                    "persist-flagged "
                    "alarms dropped!",
                    copied, static_cast<int32_t>(removed.size()));
        }
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmPersistFilter::filterAlarms, throw some exception!");
    }
}

}  // namespace Norvfm
