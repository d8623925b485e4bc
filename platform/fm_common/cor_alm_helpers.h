// Correlated alarms: the flags that tie a masked alarm to its root, and the active correlated alarms
// with the root serial numbers their "RootId" names.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"

namespace Norvfm {

// Marks the root alarm as a root and the masked alarm as masked (in `para8`); an empty handle is
// left alone.
FMHOST_API void setCorrelativeFlag(AlmPtr root, AlmPtr masked);
// One entry per record, keyed by its csn (a later record of the same csn wins), with the root
// serial numbers of its "RootId" in text order; a token that is no 32-bit number is skipped.
FMHOST_API void transAlm2CorAlmAttrmap(const std::list<AlmRecord_t>& records,
                                       std::map<int32_t, CorAlmAttr_t>& corAlms);

// --- stand-in control (tests, example host) ---
namespace host {
// The `para8` bits setCorrelativeFlag sets.
constexpr int kRootAlarmFlagBit = 5;
constexpr int kMaskedAlarmFlagBit = 6;
}  // namespace host

}  // namespace Norvfm
