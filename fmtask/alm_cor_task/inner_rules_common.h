// What the inner-rule aspects of the correlation task share: the table, the column and bit that say
// a rule is on, and the clients' message that the inner rules changed.
#pragma once

#include <cstdint>

#include "fm_common/param_flag.h"
#include "fm_message/message_send_tool.h"

namespace Norvfm {
namespace inner_rules {

constexpr const char* kTable = "tbl_inner_corRule";
constexpr const char* kActiveColumn = "active";
constexpr int32_t kActiveBit = 0;
constexpr int kChangedMessage = 66;

// Bit 0 of a rule's flag byte: the rule is switched on.
inline bool BitZeroSet(int8_t flags) {
    return getParamFlag(static_cast<uint32_t>(static_cast<int32_t>(flags)), kActiveBit) == 1;
}

inline void NotifyChanged() {
    CFMMessageSendTool::instance()->sendOtherNotifyMessage(kChangedMessage, -1, -1, "");
}

}  // namespace inner_rules
}  // namespace Norvfm
