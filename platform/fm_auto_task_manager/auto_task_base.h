// The interface of a product task of the automatic-task manager. The manager loads the library of a
// task, obtains the task through the library's exported C function getExportObj, calls Init once,
// then startTask at every scheduled time, and reads the task's state through getTaskStatus,
// getTaskInfo and getErrorInfo. The virtual operations keep this slot order: a task built against
// the manager's headers is called through this table.
#pragma once

#include <string>

#include "fm_auto_task_manager/auto_task_records.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API QVFMAutoTaskBase {
  public:
    virtual ~QVFMAutoTaskBase();
    virtual unsigned getTaskStatus() = 0;
    virtual long Init(TimerParam& timer, TaskFlag& flag, NorvTask::tagTaskInfo& info) = 0;
    virtual long startTask(long taskId, const NorvTask::tagTaskInfo& info) = 0;
    // A query task's run; FM_OK unless a task overrides it.
    virtual long startQueryTask(long taskId, void* argument);
    virtual long setTaskInfo(long taskId, const ProductTaskInfo& info) = 0;
    virtual long getTaskInfo(long taskId, ProductTaskInfo& info) = 0;
    virtual void getErrorInfo(long code, std::string& text) = 0;
    // Progress of a task that reports it in steps; FM_OK unless a task overrides it.
    virtual int processTask(unsigned& done, unsigned& total);
    // A run on request, outside the schedule; nothing unless a task overrides it.
    virtual void startTask4Test(const NorvTask::tagTaskInfo& info);
    virtual void clearTaskInfo(long taskId);
};

}  // namespace Norvfm
