// A walk over the alarms of a store. The store calls the visitor once per alarm with a copy of the
// record, outside the store's lock, so a visitor may take its time or call the store again. A walk
// over given ids also names each id the store does not hold.
#pragma once

#include <cstdint>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API AlarmVisitor {
  public:
    virtual ~AlarmVisitor();
    virtual void visit(const AlmRecord_t& alarm) = 0;
    // An id of a walk over given ids that names no alarm of the store; ignored unless overridden.
    virtual void visitMissing(int32_t id);
};

}  // namespace Norvfm
