// Queries of the alarm stores: the condition that selects alarms, the sort order of the answer,
// and the rule-action request of the host's alarm rules, which carries a condition.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "fm_common/client_op_info.h"

namespace Norvfm {

// An alarm query condition: equality terms on record fields, all of which must hold. A condition
// without terms matches every record.
struct TargetConditionCode {
    enum Field : int32_t {
        FIELD_NE = 1,     // the record's NE oid (`nefdn`)
        FIELD_LEVEL = 2,  // the record's level, as decimal text
    };
    struct Term {
        int32_t field;
        std::string value;
    };
    std::vector<Term> terms;
};

// One key of a query's sort order: field 1 is the csn, order 1 ascending.
struct FieldSortItem_t {
    int32_t field;
    int32_t order;
};

// A rule-action request: the action an alarm rule takes on the alarms its condition selects.
struct stExcuteRule {
    ClientOPInfo_t clientInfo;  // the requesting client, handed on to the operations
    int32_t logType = 0;        // 1 current alarms, 2 event log
    TargetConditionCode condition;
    std::string actionName;  // the key of the plug-in that carries the action out
    std::list<std::string> params;
};

}  // namespace Norvfm
