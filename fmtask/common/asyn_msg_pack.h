// Posting a one-shot job to the host task manager's worker so that its argument is freed on every
// path. The creator holds the argument in a std::unique_ptr until the pack owns it; the callback
// takes it back into a std::unique_ptr as its first step.
//
//   int32_t CMyTask::AsynJob(void* pArg) {
//       std::unique_ptr<Job_t> job = TakeMsgPackArg<Job_t>(pArg);  // freed however the callback ends
//       ...
//   }
//   return PostAsynMsgPack(&CMyTask::AsynJob, std::move(job), "CMyTask::Start", FM_FAIL);
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "common/fm_trace.h"
#include "fm_common/fm_task_mgr.h"
#include "fmtask/fm_msg_pack.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

// The argument of a pack, back in a std::unique_ptr: for the first line of a callback. An array
// argument (T = char[]) comes back as std::unique_ptr<char[]>.
template <class T>
std::unique_ptr<T> TakeMsgPackArg(void* pArg) {
    return std::unique_ptr<T>(static_cast<typename std::unique_ptr<T>::pointer>(pArg));
}

// Builds an asynchronous pack of the callback and the argument and hands it to the task manager,
// which runs the callback once on its worker. FM_OK once handed over; otherwise (also when the task
// manager throws) a level-5 trace naming the creator ("CMyTask::Start"), nothing queued, the pack
// and the argument freed here, and failCode.
// A null argument stands for one the creator could not allocate.
template <class T>
int32_t PostAsynMsgPack(FMAsynMsgCallback callback, std::unique_ptr<T> arg, const char* creator,
                        int32_t failCode) {
    if (!arg) {
        FMTRACE(TRACE_ERROR, "%s, fail to allocate the message argument!", creator);
        return failCode;
    }
    if (!callback) {
        FMTRACE(TRACE_ERROR, "%s, message pack without callback!", creator);
        return failCode;
    }
    std::unique_ptr<CFMAsynMsgPack> pack(new (std::nothrow) CFMAsynMsgPack);
    if (!pack) {
        FMTRACE(TRACE_ERROR, "%s, fail to allocate the message pack!", creator);
        return failCode;
    }
    CFMTaskMgr* taskMgr = CFMTaskMgr::Instance();
    pack->m_lMsgType = FM_MSG_TYPE_ASYN;
    pack->m_pCallback = callback;
    pack->m_pArg = arg.get();
    try {
        taskMgr->PutMsg(pack.get());
    } catch (...) {
        // A task manager that throws has not taken the pack: it and its argument are freed here.
        FMTRACE(TRACE_ERROR, "%s, the task manager refused the message pack!", creator);
        return failCode;
    }
    // From here the pack and its argument belong to the task manager; its result is not used.
    pack.release();
    arg.release();
    return FM_OK;
}

}  // namespace Norvfm
