// Applies pending NE FDN changes to arriving records.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"

namespace Norvfm {

// Rewrites the FDNs of the batch's records by the pending changes (an NE FDN equal to a change's old
// NE FDN becomes the new one; MO and link DNs under the old FDN move under the new one), then drops
// every change older than existTime seconds.
FMHOST_API void updateFdn4Alms(const std::string& caller, int32_t existTime,
                               std::list<FdnUpdateSource>& pending, AlmList& batch);

}  // namespace Norvfm
