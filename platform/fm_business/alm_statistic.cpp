#include "fm_business/alm_statistic.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlmStatistic, Instance)

CAlmStatistic::~CAlmStatistic() = default;

int32_t CAlmStatistic::Statistic(int32_t userId, const StatItem_t& item, const TargetConditionCode& condition,
                                 StatRlt_t& result, int first, int second) {
    host::Journal("CAlmStatistic::Statistic", "1 " + std::to_string(userId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back(Call{1, userId, item, condition, first, second, {}});
    result = m_result;
    return m_code;
}

int32_t CAlmStatistic::Statistic(int32_t userId, const StatItem_t& item, const TargetConditionCode& condition,
                                 StatItemRec_t& result, std::list<char> flags, int last) {
    host::Journal("CAlmStatistic::Statistic", "2 " + std::to_string(userId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back(Call{2, userId, item, condition, 0, last, std::move(flags)});
    result = m_itemResult;
    return m_code;
}

void CAlmStatistic::Script(int32_t code, const StatRlt_t& result, const StatItemRec_t& itemResult) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_code = code;
    m_result = result;
    m_itemResult = itemResult;
}

std::vector<CAlmStatistic::Call> CAlmStatistic::Calls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

}  // namespace Norvfm
