#include "operations/auto_ack_filter.h"

#include "fm_business/auto_ack_alarm.h"

namespace Norvfm {

AutoAckFilter::~AutoAckFilter() = default;

bool AutoAckFilter::accept(const AlmRecord_t& alarm) {
    return QVFMAutoAckAlarm::instance()->needDelayTimeAck(alarm);
}

}  // namespace Norvfm
