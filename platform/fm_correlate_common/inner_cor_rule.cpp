/*
 * Turns a table row into the engines' rule record in two steps: parseCorAlarms fills the row's
 * alarm list from its number text, and convert copies that list, so a row not parsed first gives a
 * rule without alarms.
 */
#include "fm_correlate_common/inner_cor_rule.h"

#include "fm_common/string_list.h"
#include "fm_correlate_common/correlate_rule.h"

namespace Norvfm {

void InnerCorRuleAttr_t::parseCorAlarms() {
    alarmInfos.clear();
    std::list<int32_t> numbers;
    String2List(corAlarms, numbers);
    if (numbers.size() % 2 != 0) return;
    for (auto it = numbers.begin(); it != numbers.end();) {
        AlarmInfo_t alarm;
        alarm.GroupID = *it++;
        alarm.AlarmID = *it++;
        alarmInfos.push_back(alarm);
    }
}

CorrelateRule_t CorrelateRule_t::convert(const InnerCorRuleAttr_t& row) {
    CorrelateRule_t rule;
    rule.ruleId = CorRuleID_t(row.ruleId);
    rule.packageId = row.packageId;
    rule.ruleKey = row.ruleKey;
    // The row's content goes straight into hmRule; ruleText is left unset.
    rule.hmRule = row.ruleContent;
    rule.active = row.active;
    rule.rulePeriod = row.rulePeriod;
    rule.corAlarms = row.alarmInfos;
    return rule;
}

}  // namespace Norvfm
