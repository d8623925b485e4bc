#include "fm_auto_task_manager/auto_task_base.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

QVFMAutoTaskBase::~QVFMAutoTaskBase() = default;

long QVFMAutoTaskBase::startQueryTask(long, void*) {
    return FM_OK;
}

int QVFMAutoTaskBase::processTask(unsigned&, unsigned&) {
    return FM_OK;
}

void QVFMAutoTaskBase::startTask4Test(const NorvTask::tagTaskInfo&) {}

void QVFMAutoTaskBase::clearTaskInfo(long) {}

}  // namespace Norvfm
