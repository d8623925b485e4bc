// The periodic auto-confirm: a product task of the host's automatic-task manager. Once a day, at the
// configured start time of the periodic auto-acknowledgement, the manager starts it; a run
// acknowledges the current alarms the periodic auto-acknowledge rules select, tells clients when it
// starts and ends (other-notify messages 13 and 14), stores what it did as the task information of
// the task id and writes a system audit record. The manager finds the task through getExportObj
// and calls it only through QVFMAutoTaskBase.
//
// The manager's contract, relied on here: Init runs before the first startTask, getErrorInfo or
// getTaskInfo, and not again while any of them runs (the result texts and the task flag are read
// without a lock); destroy runs when no operation of the task runs.
//
// Locks: m_runMutex serialises the runs (a second startTask(-1) waits for the run in progress, then
// runs); a run takes m_mapProductTaskInfoMutex only inside setTaskInfo, never the other way round.
#pragma once

#include <ace/RW_Thread_Mutex.h>
#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "fm_auto_task_manager/auto_task_base.h"
#include "fm_business/auto_ack_alarm.h"
#include "fmtask/export.h"

namespace Norvfm {

namespace test {
struct QVFMAutoConfirmTaskImplPeer;
}

class FMTASK_API QVFMAutoConfirmTaskImpl : public QVFMAutoTaskBase {
  public:
    // The task, created on the first call; null (traced) when it cannot be created.
    static QVFMAutoConfirmTaskImpl* instance();
    // Deletes the task; the task information and the result texts stay with the class.
    static void destroy();

    QVFMAutoConfirmTaskImpl(const QVFMAutoConfirmTaskImpl&) = delete;
    QVFMAutoConfirmTaskImpl& operator=(const QVFMAutoConfirmTaskImpl&) = delete;

    // FM_OK, always.
    unsigned getTaskStatus() override;
    // Fills the manager's parameters for a daily run at the auto-acknowledge start time
    // ("AutoConfirmTask", period 86400 s) and the result texts by code (a code keeps the text of
    // the first successful Init); clears the task flag. FM_OK; FM_FAIL when the start time gives no
    // timer parameters (the texts stay as they were) or on an exception.
    long Init(TimerParam& timer, TaskFlag& flag, NorvTask::tagTaskInfo& info) override;
    // Id -1 runs the task once (after the run in progress, if any) and gives FM_OK whatever the run
    // gave: the outcome is in the task information of -1. Another id: FM_OK without a run when the
    // task flag is set, FM_FAIL (traced) when it is clear. FM_FAIL on an exception.
    long startTask(long taskId, const NorvTask::tagTaskInfo& info) override;
    // Stores the record under the id: a new id keeps the whole record, a stored one takes its
    // number, progress, status, text and result text. FM_OK (FM_FAIL on an exception).
    long setTaskInfo(long taskId, const ProductTaskInfo& info) override;
    // Fills the number, progress, status, text and result text of the record (the other fields are
    // not touched) from the id's stored record, or with 0, 0, 1 (no information) and empty texts
    // for an id never stored. FM_OK (FM_FAIL on an exception).
    long getTaskInfo(long taskId, ProductTaskInfo& info) override;
    // The result text of the code; empty for a code without one.
    void getErrorInfo(long code, std::string& text) override;

    // Forgets every stored task information.
    void cleanup() const;

    // The record every run fills and stores; written only by the runs.
    static ProductTaskInfo m_stTaskInfo;

  private:
    friend struct test::QVFMAutoConfirmTaskImplPeer;

    QVFMAutoConfirmTaskImpl();
    ~QVFMAutoConfirmTaskImpl() override;

    // One run for the id: FM_OK (also when no periodic rule exists: nothing is done), or
    // FM_AUTO_CONFIRM_NONE when no alarm was acknowledged.
    int AutoConfirmByTime(long taskId);
    // Appends the periodic auto-acknowledge rule of a task parameter text to the list. FM_OK;
    // FM_FAIL, with nothing appended, for a malformed text, a text without "ALARMCATEGORY" or more
    // than 250 alarm names.
    long transformInfo(const std::string& param, std::list<AutoAckAttr_t>& rules);

    bool m_bTaskFlag = false;  // set by nothing in this library; Init clears it
    ACE_Thread_Mutex m_runMutex;

    static std::atomic<QVFMAutoConfirmTaskImpl*> m_pInstance;
    static ACE_Thread_Mutex m_instMutex;
    static std::map<int32_t, ProductTaskInfo> m_mapProductTaskInfo;
    static ACE_RW_Thread_Mutex m_mapProductTaskInfoMutex;
    static std::map<int32_t, std::string> m_mapTaskError;
};

}  // namespace Norvfm

// The automatic-task manager's entry point into the library: the auto-confirm task, or null (traced)
// when it cannot be created.
extern "C" FMTASK_API Norvfm::QVFMAutoTaskBase* getExportObj();
