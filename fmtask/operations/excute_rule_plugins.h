// The four built-in rule-action plug-ins. Each acts on current alarms only (log type 1) and hands
// the csns to its operation of CAlmOperateTask with a failure map of its own, which it drops: what
// failed per alarm is the operation's to record (its audit records).
#pragma once

#include <cstdint>
#include <list>

#include "fmtask/excute_rule_plugin.h"

namespace Norvfm {

// "confirm": confirmAlarmLog, without a rights check.
class CConfirmRulePlugin : public CExcuteRulePlugin {
  public:
    CConfirmRulePlugin();
    long excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) override;
};

// "unConfirm": unconfirmAlarmLog, without a rights check.
class CUnConfirmRulePlugin : public CExcuteRulePlugin {
  public:
    CUnConfirmRulePlugin();
    long excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) override;
};

// "clear": clearAlarmLog through the devices (mode 0), now.
class CClearRulePlugin : public CExcuteRulePlugin {
  public:
    CClearRulePlugin();
    long excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) override;
};

// "levelRedefine": levelRedefineCurAlm with the mode and value of the rule's command.
class CLevelRedefineRulePlugin : public CExcuteRulePlugin {
  public:
    CLevelRedefineRulePlugin();
    long excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) override;
    // Reads the command: exactly two parameters, the keyword "NewLevel" (mode 1) or "UpOrDownLevel"
    // (mode 2), and the value as atoi reads it (leading blanks, a sign, digits; no number is 0),
    // held within the 32-bit range. FM_OK, or FM_FAIL with `mode` and `value` untouched.
    long parseCommand(const stExcuteRule& rule, long& mode, long& value) const;
};

}  // namespace Norvfm
