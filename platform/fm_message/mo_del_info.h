// An MO deletion: oid, object class, deletion time, queued flag.
#pragma once

#include <cstdint>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

struct FMHOST_API MODelInfo_t {
    std::string oid;
    std::string moc;
    int32_t delTime;      // UTC seconds when the record was made
    int32_t lQueuedFlag;  // 1 once queued for the worker

    MODelInfo_t();
    // Records of one MO and class count as one deletion in the queue.
    bool operator==(const MODelInfo_t& other) const { return oid == other.oid && moc == other.moc; }
};

}  // namespace Norvfm
