#include "fm_common/delay_counter.h"

#include <string>

#include "call_journal.h"

namespace Norvfm {

CFMDelayCounter::CFMDelayCounter(int countPerSecond, int step)
    : m_log(host::DelayCounterLog::instance()), m_record(m_log->Made(countPerSecond, step)) {
    host::Journal("CFMDelayCounter::CFMDelayCounter",
                  std::to_string(countPerSecond) + "," + std::to_string(step));
}

void CFMDelayCounter::IncreaseCount() {
    host::Journal("CFMDelayCounter::IncreaseCount");
    m_log->Increased(m_record);
}

namespace host {

FMHOST_DEFINE_SERVICE(DelayCounterLog, instance)

DelayCounterLog::~DelayCounterLog() = default;

size_t DelayCounterLog::Made(int countPerSecond, int step) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_counters.push_back(DelayCounterRecord{countPerSecond, step, 0});
    return m_counters.size() - 1;
}

void DelayCounterLog::Increased(size_t record) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (record < m_counters.size()) ++m_counters[record].increases;
}

std::vector<DelayCounterRecord> DelayCounterLog::Counters() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_counters;
}

}  // namespace host
}  // namespace Norvfm
