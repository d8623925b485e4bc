// The system-event dispatcher's singleton and its two dispatch tables: by event type, then, for
// security-manager events, by (main, sub) type. A handler's failure is passed on for the
// security-manager and "fmOtherNotify" events only; no exception leaves the dispatcher.
#include "fmtask/sys_maintain.h"

#include <string>

#include "common/fm_trace.h"
#include "common/singleton.h"
#include "em_client/event_base.h"
#include "fmtask/result_codes.h"
#include "maintenance/sys_event_payloads.h"
#include "sm_client/security_manager_event.h"

namespace Norvfm {

std::atomic<CSysMaintain*> CSysMaintain::m_pInstance{nullptr};
ACE_Thread_Mutex CSysMaintain::m_instMutex;

CSysMaintain::CSysMaintain() = default;
CSysMaintain::~CSysMaintain() = default;

CSysMaintain* CSysMaintain::Instance() {
    return DoubleCheckedInstance(m_pInstance, m_instMutex, [] { return new CSysMaintain; });
}

void CSysMaintain::Destroy() {
    // Nothing of the dispatcher runs under the class mutex, so the delete may happen inside it.
    ACE_Guard<ACE_Thread_Mutex> guard(m_instMutex);
    // The pointer is set to null before the object is deleted, so Instance cannot hand out the
    // object while it is being destroyed. A second call deletes null, which does nothing. Pointers
    // obtained earlier are invalid afterwards.
    delete m_pInstance.exchange(nullptr, std::memory_order_acq_rel);
}

int CSysMaintain::ProcessSysEvent(Norvem::EventBase& event) const {
    using Handler = int (CSysMaintain::*)(Norvem::EventBase&) const;
    struct EventRow {
        const char* type;
        Handler handler;
        bool passResult;  // whether the handler's result is the dispatcher's
    };
    // Where passResult is false the handler's return value is dropped: an error code returned by
    // ProcessFmpreEvent still gives FM_OK. Event types are compared by their full text, including
    // case.
    static const EventRow kRows[] = {
        {"SecurityManagerEvent", &CSysMaintain::ProcessSMEvent, true},
        {"SecurityManagerEventInternal", &CSysMaintain::ProcessSMEvent, true},
        {"fmOtherNotify", &CSysMaintain::ProcessThresholdExportEvent, true},
        {"EventFmpreToFm", &CSysMaintain::ProcessFmpreEvent, false},
        {"EAMEvent", &CSysMaintain::ProcessEAMEvent, false},
        {"OID_FDN_RELATION_CHANGE", &CSysMaintain::ProcessOid2FdnChange, false},
    };
    try {
        const std::string type = event.getEventType();
        FMTRACE(TRACE_PROGRESS, "CSysMaintain::ProcessSysEvent,strEvtType:%s", type.c_str());
        int result = FM_OK;
        const EventRow* row = nullptr;
        for (const EventRow& candidate : kRows)
            if (type == candidate.type) {
                // The pointer stays valid after the loop because the table is static.
                row = &candidate;
                break;
            }
        // An unknown type is traced as an error, yet the result stays FM_OK.
        if (!row) {
            FMTRACE(TRACE_ERROR, "Have not process event type: %s", type.c_str());
        } else {
            // An exception from any handler goes to the catch below and gives FM_EXCEPTION, even
            // for a row whose result is not passed on.
            const int handled = (this->*(row->handler))(event);
            if (row->passResult) result = handled;
        }
        if (result != FM_OK) FMTRACE(TRACE_ERROR, " Process fail ret: %d", result);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "Process system event failed !");
        return FM_EXCEPTION;
    }
}

int CSysMaintain::ProcessSMEvent(Norvem::EventBase& event) const {
    using Handler = int (CSysMaintain::*)(const SecurityManagerEvent&) const;
    struct SMRow {
        int16_t mainType;
        int16_t subType;
        Handler handler;
        bool modeIndicator;  // the handler runs only when the data reads as the switch indicator 0
    };
    // A pair selects at most one row, and (1, 2) and (1, 3) share a handler. For (2, 7) the data
    // decides as well: a long of 0 runs the mode switch, a long of 1 returns FM_OK without running
    // it, and data that is not a long returns FM_DATA_ERROR.
    static const SMRow kRows[] = {
        {3, 6, &CSysMaintain::ProcessSMUserMOEvent, false},
        {3, 8, &CSysMaintain::ProcessSMUserChangeGroupEvent, false},
        {2, 25, &CSysMaintain::ProcessSMUserBeLogout, false},
        {2, 14, &CSysMaintain::ProcessSMAllLiveSessionID, false},
        {2, 7, &CSysMaintain::ProcessSMSystemModeSwitch, true},
        {1, 2, &CSysMaintain::ProcessSMInternalUserMOEvent, false},
        {1, 3, &CSysMaintain::ProcessSMInternalUserMOEvent, false},
        {1, 7, &CSysMaintain::ProcessSMUsersDeleted, false},
    };
    try {
        // Built inside the try block, so an exception while converting the base event also ends as
        // FM_EXCEPTION.
        const SecurityManagerEvent smEvent(event);
        const int16_t mainType = smEvent.getMainType();
        const int16_t subType = smEvent.getSubType();
        FMTRACE(TRACE_PROGRESS, "CSysMaintain::ProcessSMEvent, iMainType:%d,iSubType:%d ", mainType, subType);
        for (const SMRow& row : kRows) {
            // Both numbers must match: (3, 7) fits no row although 3 and 7 each occur in the
            // table.
            if (row.mainType != mainType || row.subType != subType) continue;
            if (row.modeIndicator) {
                CORBA::Long indicator = 0;
                if (!ReadSMModeIndicator(smEvent, indicator)) {
                    FMTRACE(TRACE_PROGRESS,
                            "CSysMaintain::ProcessSMEvent, the mode switch indicator is no long!");
                    return FM_DATA_ERROR;
                }
                if (indicator != 0) return FM_OK;
            }
            // The handler's result goes back unchanged, and ProcessSysEvent passes it on for both
            // security-manager event types.
            return (this->*(row.handler))(smEvent);
        }
        // A pair without a row is ignored and counts as success; unlike an unknown event type, it
        // is not traced as an error.
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "Process system event failed !");
        return FM_EXCEPTION;
    }
}

}  // namespace Norvfm
