#include "fm_business/auto_ack_alarm.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(QVFMAutoAckAlarm, instance)

QVFMAutoAckAlarm::~QVFMAutoAckAlarm() = default;

bool QVFMAutoAckAlarm::needRealTimeAck(const AlmRecord_t& alarm) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_realTime && m_realTime(alarm);
}

bool QVFMAutoAckAlarm::needDelayTimeAck(const AlmRecord_t& alarm) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_delayTime && m_delayTime(alarm);
}

void QVFMAutoAckAlarm::delMO(const std::string& oid) {
    host::Journal("QVFMAutoAckAlarm::delMO", oid);
}

void QVFMAutoAckAlarm::SetRealTimeRule(Rule rule) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_realTime = std::move(rule);
}

void QVFMAutoAckAlarm::SetDelayTimeRule(Rule rule) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_delayTime = std::move(rule);
}

}  // namespace Norvfm
