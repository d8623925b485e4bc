/*
 * Logs the kind of each call and the alarms it brings, and answers FM_OK whatever they are.
 */
#include "fm_correlate_hm/product_alarm_process.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(ProductAlarmProcessImpl, instance)

ProductAlarmProcessImpl::~ProductAlarmProcessImpl() = default;

int32_t ProductAlarmProcessImpl::handleAlarm(int kind, AlmList& alarms) {
    m_kinds.Add(kind);
    m_received.AddAll(alarms);
    return FM_OK;
}

}  // namespace Norvfm
