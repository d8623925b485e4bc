/*
 * Passes each alarm to the QVFMAutoAckAlarm instance, fetched anew per call, and returns its
 * answer unchanged; the filter holds no state.
 */
#include "operations/operate_task_auto_ack_condition.h"

#include "fm_business/auto_ack_alarm.h"

namespace Norvfm {

OperateTaskAutoAckCondition::~OperateTaskAutoAckCondition() = default;

bool OperateTaskAutoAckCondition::accept(const AlmRecord_t& alarm) {
    return QVFMAutoAckAlarm::instance()->needRealTimeAck(alarm);
}

}  // namespace Norvfm
