// Rows of the inner correlation rules' table for tests.
#pragma once

#include <cstdint>
#include <string>

#include "fm_correlate_common/inner_cor_rule.h"

namespace Norvfm {
namespace test {

// A rule row of the package; its name "rule <id>", key "key<id>" and content "content<id>".
inline InnerCorRuleAttr_t InnerRule(int32_t ruleId, int32_t packageId, int8_t active,
                                    const std::string& corAlarms = "5,1") {
    InnerCorRuleAttr_t row;
    row.ruleId = ruleId;
    row.packageId = packageId;
    row.name = "rule " + std::to_string(ruleId);
    row.ruleKey = "key" + std::to_string(ruleId);
    row.ruleContent = "content" + std::to_string(ruleId);
    row.corAlarms = corAlarms;
    row.type = INNER_ROW_RULE;
    row.rulePeriod = 60;
    row.active = active;
    row.item1 = "i" + std::to_string(ruleId);
    return row;
}

// The row that names a package: ruleId equal to packageId, a type other than a rule's.
inline InnerCorRuleAttr_t PackageRow(int32_t packageId) {
    InnerCorRuleAttr_t row;
    row.ruleId = packageId;
    row.packageId = packageId;
    row.name = "package " + std::to_string(packageId);
    row.type = 1;
    return row;
}

}  // namespace test
}  // namespace Norvfm
