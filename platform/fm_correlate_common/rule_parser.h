// The rule parser: reads user rule texts into their conditions, and gives the rule editor's
// restriction description.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "fm_correlate_common/correlate_rule.h"
#include "fmhost_export.h"
#include "fmtask/fail_map.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CRuleParser {
  public:
    virtual ~CRuleParser();
    FMHOST_SERVICE(CRuleParser, instance);

    // Appends one parsed rule per rule, in list order. A text that does not parse is filed under
    // FM_PARA_ERROR and skipped. The batch result of the texts that failed.
    virtual int32_t XmlRuleToFormRule(const std::list<CorrelateRule_t>& rules,
                                      std::list<RuleFormal_t>& parsed, FailMap_t& failMap);
    // The restriction description; FM_OK.
    virtual int32_t LoadXmlRestriction(std::string& text);

    // --- stand-in control (tests, example host) ---
    void SetRestriction(const std::string& text);

  private:
    std::mutex m_mutex;
    std::string m_restriction =
        "<restriction maxRules=\"300\"><condition kind=\"2\" name=\"mo\"/></restriction>";
};

}  // namespace Norvfm
