#include "fm_business/auto_ack_alarm.h"

#include <algorithm>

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

void QVFMAutoAckAlarm::getAutoAckStartTime(std::string& startTime) {
    std::lock_guard<std::mutex> guard(m_mutex);
    startTime = m_startTime;
}

bool QVFMAutoAckAlarm::hasAutoAckRule(int32_t type) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::any_of(m_rules.begin(), m_rules.end(),
                       [type](const AutoAckAttr_t& rule) { return rule.type == type; });
}

int32_t QVFMAutoAckAlarm::allocateRuleId() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return ++m_lastRuleId;
}

void QVFMAutoAckAlarm::SetRealTimeRule(Rule rule) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_realTime = std::move(rule);
}

void QVFMAutoAckAlarm::SetDelayTimeRule(Rule rule) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_delayTime = std::move(rule);
}

void QVFMAutoAckAlarm::SetAutoAckStartTime(const std::string& startTime) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_startTime = startTime;
}

void QVFMAutoAckAlarm::AddAutoAckRule(const AutoAckAttr_t& rule) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rules.push_back(rule);
}

std::vector<AutoAckAttr_t> QVFMAutoAckAlarm::AutoAckRules() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_rules;
}

}  // namespace Norvfm
