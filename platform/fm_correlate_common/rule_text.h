// The text form of a user correlation rule, shared by the rule parser and the engines' conversion:
//   <rule><condition kind="2" fdn="NE=1,Board=2"/>...</rule>
// Each condition has an integer kind; an FDN where the kind names an object.
#pragma once

#include <list>
#include <string>

#include "fm_correlate_common/correlate_rule.h"
#include "fmhost_export.h"

namespace Norvfm {
namespace host {

// The conditions of the text in order; false (and the list unchanged) when the text is not a rule.
FMHOST_API bool ParseRuleText(const std::string& text, std::list<RuleCondition_t>& conditions);

}  // namespace host
}  // namespace Norvfm
