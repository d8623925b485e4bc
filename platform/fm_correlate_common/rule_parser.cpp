/*
 * Parses user rule texts into condition lists, where one bad text does not stop the rest, and
 * keeps the restriction text behind a mutex so that it can be replaced while another thread reads
 * it.
 */
#include "fm_correlate_common/rule_parser.h"

#include "call_journal.h"
#include "fm_correlate_common/rule_text.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CRuleParser, instance)

CRuleParser::~CRuleParser() = default;

int32_t CRuleParser::XmlRuleToFormRule(const std::list<CorrelateRule_t>& rules,
                                       std::list<RuleFormal_t>& parsed, FailMap_t& failMap) {
    // Failures are gathered apart from the caller's failMap, which may already hold entries of
    // earlier steps, so that the batch result is worked out from this call's failures alone.
    FailMap_t filed;
    for (const CorrelateRule_t& rule : rules) {
        RuleFormal_t formal;
        formal.ruleId = rule.ruleId.getRuleID();
        if (!host::ParseRuleText(rule.ruleText, formal.conditions)) {
            addFailedId(filed, formal.ruleId, FM_PARA_ERROR);
            continue;
        }
        parsed.push_back(std::move(formal));
    }
    mergeFailMap(filed, failMap);
    int32_t result = FM_OK;
    getBatchResult(filed, static_cast<int32_t>(rules.size()), result);
    return result;
}

int32_t CRuleParser::LoadXmlRestriction(std::string& text) {
    std::lock_guard<std::mutex> guard(m_mutex);
    text = m_restriction;
    return FM_OK;
}

void CRuleParser::SetRestriction(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_restriction = text;
}

}  // namespace Norvfm
