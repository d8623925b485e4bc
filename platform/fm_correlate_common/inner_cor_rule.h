// One row of the inner correlation rules' table "tbl_inner_corRule", as the rule store reads it.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"

namespace Norvfm {

// Row types: a rule; every other type is a row that only carries a name (a package).
constexpr int8_t INNER_ROW_RULE = 2;

struct FMHOST_API InnerCorRuleAttr_t {
    int32_t ruleId = 0;     // the rule's id, or in a package row the package's id
    int32_t packageId = 0;  // the package the row belongs to
    std::string name;
    std::string ruleKey;
    std::string ruleContent;
    std::string corAlarms;  // the correlated alarms as a number list: group, alarm, group, alarm...
    int8_t type = 0;
    int32_t rulePeriod = 0;
    int8_t active = 0;  // flag bits; bit 0 set = switched on
    std::string item1;
    std::list<AlarmInfo_t> alarmInfos;  // filled from corAlarms by parseCorAlarms

    // Replaces alarmInfos with the (GroupID, AlarmID) pairs of corAlarms, in order; an odd count of
    // numbers, or a text that is no number list, gives none.
    void parseCorAlarms();
};

}  // namespace Norvfm
