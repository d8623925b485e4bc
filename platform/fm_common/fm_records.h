// Plain records of fm_common shared by the host's services and the task library.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"

namespace Norvfm {

// An alarm type: its group and its id within the group.
struct AlarmInfo_t {
    int32_t GroupID = 0;
    int32_t AlarmID = 0;
    bool operator==(const AlarmInfo_t& other) const {
        return GroupID == other.GroupID && AlarmID == other.AlarmID;
    }
};

struct FMNameValue_t {
    std::string name;
    std::string value;
    bool operator==(const FMNameValue_t& other) const { return name == other.name && value == other.value; }
};

// An NE FDN change: old and new FDN and NE FDN, old and new NE type, start time (seconds since 1970).
struct FMHOST_API FdnUpdateSource {
    std::string oldFdn;
    std::string oldNeFdn;
    std::string newFdn;
    std::string newNeFdn;
    int32_t oldNEType = 0;
    int32_t newNEType = 0;
    int32_t lStartTime = 0;

    FdnUpdateSource() = default;
    // From the change request's name-value pairs ("oldFdn", "oldNeFdn", "newFdn", "newNeFdn",
    // "oldNEType", "newNEType", "startTime"); pairs of other names are ignored.
    explicit FdnUpdateSource(const std::list<FMNameValue_t>& request);
};

// Attribute changes: every (name, value) pair applies to every alarm serial number of the list.
struct AlarmAttribute_t {
    std::list<int32_t> lstCsn;
    std::list<FMNameValue_t> lstNV;
};

// One active correlated alarm and the serial numbers of its root alarms.
struct CorAlmAttr_t {
    AlmRecord_t alm;
    std::list<int32_t> lstRootCsn;
};

}  // namespace Norvfm
