// CSMEventProcessTask: the request queue and the pass that turns a burst of requests into one
// delayed refresh of every user's managed-object information.
#include "fmtask/sm_event_process_task.h"

#include "common/fm_trace.h"
#include "common/task_buff.h"
#include "fm_common/client_mgr.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {
// Lets a burst of security events collapse into one refresh.
constexpr uint32_t kBurstPauseMs = 3000;
}  // namespace

CSMEventProcessTask* g_SMEvtProcessTask = nullptr;

CSMEventProcessTask::CSMEventProcessTask()
    : CThreadTask("CSMEventProcessTask", 1), m_MsgBuff(new CTaskBuff_T<int32_t>) {
    open(0);
}

CSMEventProcessTask::~CSMEventProcessTask() {
    // The host deletes the task itself: no pass may still wait in the queue or refresh once it goes.
    stop();
}

int32_t CSMEventProcessTask::Add(int32_t code) {
    FuncTraceWrapper scope("CSMEventProcessTask::Add");
    try {
        m_MsgBuff->PutMsgUnique(code);
        FMTRACE(TRACE_DETAIL, "CSMEventProcessTask::Add: Msg list size is: %d", m_MsgBuff->GetSize());
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CSMEventProcessTask::Add, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CSMEventProcessTask::WakeUpThread() {
    FuncTraceWrapper scope("CSMEventProcessTask::WakeUpThread");
    try {
        m_MsgBuff->SetExit();
        return 0;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CSMEventProcessTask::WakeUpThread, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CSMEventProcessTask::ProcessTask() {
    FuncTraceWrapper scope("CSMEventProcessTask::ProcessTask");
    try {
        // Every request queued so far is served by this pass; those that arrive during the pause or
        // the refresh wait, collapsed into one, for the next pass.
        if (m_MsgBuff->WaitAndFind(SM_EVT_REFRESH_ALL_USER_MO) == FM_OK) {
            Sleep(kBurstPauseMs);
            CFMClientMgr::instance()->refreshAllUserMOInfo();
        }
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CSMEventProcessTask::ProcessTask, throw some exception!");
    }
    return 0;
}

}  // namespace Norvfm
