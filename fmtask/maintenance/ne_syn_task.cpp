// CNESynTask: the FDN queue, the marking of the NE being synchronised, and the pass that
// synchronises one NE between its start and end notifications.
#include "fmtask/ne_syn_task.h"

#include <list>

#include "FM.hh"
#include "common/fm_trace.h"
#include "common/service_stop.h"
#include "common/task_buff.h"
#include "fm_business/alm_syn_operator_wrapper.h"
#include "fm_common/delay_counter.h"
#include "fm_common/rec_string_map.h"
#include "fm_common/sys_attr.h"
#include "fm_message/message_send_tool.h"
#include "fm_mrbinvoker/call_sm_impl.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

constexpr uint32_t kFdnsPerPass = 1;
// Other-notify kinds: one NE's alarm synchronisation started, ended.
constexpr int kSynStarted = 69;
constexpr int kSynEnded = 70;
const char* const kFailurePrefix = "1:";

// The end notification's text of a synchronisation that did not succeed: "1:" and the NE's name. A
// name that cannot be had leaves "1:" alone, so the end notification is still sent.
std::string FailureText(const std::string& neFdn) {
    try {
        return kFailurePrefix + CRecStringMap::Instance()->getnefdnOIDName(neFdn);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CRecStringMap::Instance()->getnefdnOIDName, throw some exception!");
        return kFailurePrefix;
    }
}

// One NE between its start and end notifications. The NE is marked as being synchronised for the
// host call, so that requests for it meanwhile are dropped.
void SynOne(CNESynTask& task, const FM::ITOpInfo& opInfo, const std::string& neFdn,
            CFMDelayCounter& counter) {
    int32_t result = FM_OK;
    std::string text;
    CFMMessageSendTool::instance()->sendOtherNotifyMessage(kSynStarted, -1, -1, "");
    try {
        task.setSynObj(neFdn);
        result = QVFMAlmSynOperatorWrapper::OnlyOneNeSyn(opInfo, neFdn, 0);
        task.setSynObj("");
        if (result != FM_OK) text = FailureText(neFdn);
        counter.IncreaseCount();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmInterOP::Instance()->OnlyOneNeSyn, throw some exception!");
        task.setSynObj("");
        // The synchronisation did not happen: the clients hear of a failure, not of a success.
        result = FM_EXCEPTION;
        text = FailureText(neFdn);
    }
    CFMMessageSendTool::instance()->sendOtherNotifyMessage(kSynEnded, result, -1, text);
    IsSystemStopping("CNESynTask::ProcessTask");
}

}  // namespace

CNESynTask* g_NESynTask = nullptr;

CNESynTask::CNESynTask(const std::string& name, long threadCount)
    : CThreadTask(name, threadCount), m_FdnBuff(new CTaskBuff_T<std::string>), m_SynLock("SynTaskLock") {
    open(0);
}

CNESynTask::~CNESynTask() {
    // The host deletes the task itself: the queue, m_SynObj and its lock must outlive the pass in
    // progress.
    stop();
}

int32_t CNESynTask::Add(const std::string& neFdn) {
    FuncTraceWrapper scope("CNESynTask::Add");
    try {
        if (neFdn == getSynObj()) {
            FMTRACE(TRACE_ERROR, "CNESynTask::Add, found the same fdn: %s!", neFdn.c_str());
            return FM_OK;
        }
        m_FdnBuff->PutMsgUnique(neFdn);
        FMTRACE(TRACE_PROGRESS, "CNESynTask::Add: fdn list size is: %d", m_FdnBuff->GetSize());
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CNESynTask::Add, throw some exception!");
        return FM_EXCEPTION;
    }
}

void CNESynTask::setSynObj(const std::string& neFdn) {
    RW_Write_Guard guard(m_SynLock);
    m_SynObj = neFdn;
}

std::string CNESynTask::getSynObj() {
    RW_Write_Guard guard(m_SynLock);
    return m_SynObj;
}

int CNESynTask::WakeUpThread() {
    FuncTraceWrapper scope("CNESynTask::WakeUpThread");
    try {
        m_FdnBuff->SetExit();
        return 0;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CNESynTask::WakeUpThread, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CNESynTask::ProcessTask() {
    FuncTraceWrapper scope("CNESynTask::ProcessTask");
    try {
        std::list<std::string> fdns;
        m_FdnBuff->GetMsgs(fdns, kFdnsPerPass);
        if (fdns.empty()) return 0;

        FM::ITOpInfo opInfo;
        // Without the service's token the synchronisation is still tried, with the token as it is.
        if (CFMCallSMImpl::instance()->getServiceToken(opInfo.token) != FM_OK)
            FMTRACE(TRACE_ERROR, "CNESynTask::ProcessTask, getServiceToken failed");
        CFMDelayCounter counter(CSysAttr::GetSyncNenumPerSecond(), 1);
        for (const std::string& fdn : fdns) SynOne(*this, opInfo, fdn, counter);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CNESynTask::ProcessTask, throw some exception!");
    }
    return 0;
}

}  // namespace Norvfm
