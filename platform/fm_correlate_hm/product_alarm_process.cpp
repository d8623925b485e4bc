#include "fm_correlate_hm/product_alarm_process.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(ProductAlarmProcessImpl, instance)

ProductAlarmProcessImpl::~ProductAlarmProcessImpl() = default;

int32_t ProductAlarmProcessImpl::handleAlarm(int, AlmList& alarms) {
    m_received.AddRange(alarms.begin(), alarms.end());
    return FM_OK;
}

}  // namespace Norvfm
