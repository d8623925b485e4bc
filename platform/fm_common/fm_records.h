// Plain records of fm_common shared by the host's services and the task library.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"
#include "fmtask/fail_map.h"

namespace Norvfm {

// An alarm type: its group and its id within the group; the key of experiences, knowledge entries
// and redefinition rules.
struct AlarmInfo_t {
    int32_t GroupID = 0;
    int32_t AlarmID = 0;
    bool operator==(const AlarmInfo_t& other) const {
        return GroupID == other.GroupID && AlarmID == other.AlarmID;
    }
    bool operator!=(const AlarmInfo_t& other) const { return !(*this == other); }
    bool operator<(const AlarmInfo_t& other) const {
        return GroupID != other.GroupID ? GroupID < other.GroupID : AlarmID < other.AlarmID;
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

// Result code -> the alarm types that failed with it, filled by the configuration stores.
using AlmFailMap_t = TFailMap<AlarmInfo_t>;

// An alarm experience: what the service knows of one alarm type.
struct AlmExp_t {
    AlarmInfo_t alarm;    // the alarm type, the store's key
    int32_t alarmId = 0;  // the experience's number; a reload names experiences by it
    int8_t level = 0;     // the alarm type's own level
    int8_t type = 0;      // the alarm type's own type
    std::string name;     // the alarm's name
    int32_t clearType = 0;
    int32_t changeTime = 0;  // last change, seconds since 1970 (UTC)
    bool deleted = false;    // deleted, kept until cleaned out

    bool operator==(const AlmExp_t& other) const {
        return alarm == other.alarm && alarmId == other.alarmId && level == other.level &&
               type == other.type && name == other.name && clearType == other.clearType &&
               changeTime == other.changeTime && deleted == other.deleted;
    }
};

// When a redefinition rule applies: the week days (each day number followed by a comma) and a
// further time condition.
struct CNMTime {
    std::string weekDays = "7,1,2,3,4,5,6,";
    std::string dayTimes;

    bool operator==(const CNMTime& other) const {
        return weekDays == other.weekDays && dayTimes == other.dayTimes;
    }
};

// An alarm-level redefinition rule: another level (and maybe type and name) for the alarms of one
// alarm type on a set of managed objects, at chosen times.
struct CAlarmRedefineAttr {
    int32_t ruleId = 0;
    int32_t ruleType = 0;  // 4 level changed + 2 type changed + 1 name changed
    int8_t newLevel = 0;
    int8_t oldLevel = 0;
    int8_t newType = 0;
    int8_t oldType = 0;
    bool isAllNetwork = false;
    bool extraFlag = false;
    AlarmInfo_t alarm;
    std::string newName;
    std::string oldName;
    std::string remarks;
    std::set<std::string> moSet;  // FDNs of the managed objects covered
    CNMTime timeCond;

    bool operator==(const CAlarmRedefineAttr& other) const {
        return ruleId == other.ruleId && ruleType == other.ruleType && newLevel == other.newLevel &&
               oldLevel == other.oldLevel && newType == other.newType && oldType == other.oldType &&
               isAllNetwork == other.isAllNetwork && extraFlag == other.extraFlag && alarm == other.alarm &&
               newName == other.newName && oldName == other.oldName && remarks == other.remarks &&
               moSet == other.moSet && timeCond == other.timeCond;
    }
};

// Result code -> the redefinition rules that failed with it (or, under FM_OK, those stored).
using RedefineFailMap_t = TFailMap<CAlarmRedefineAttr>;

// An object group: managed objects an operator gathers under a name. The group id and the owner
// (the user id of the user who owns the group) come first; the rest is the store's.
struct ObjectGroupAttr_t {
    int32_t groupId = 0;
    int32_t owner = 0;
    std::string name;
    std::list<int32_t> members;  // integer FDN ids of the objects

    bool operator==(const ObjectGroupAttr_t& other) const {
        return groupId == other.groupId && owner == other.owner && name == other.name &&
               members == other.members;
    }
};

// An alarm name group: alarm types an operator gathers under a name; id and owner as above.
struct AlarmNameGroupAttr_t {
    int32_t groupId = 0;
    int32_t owner = 0;
    std::string name;
    std::list<AlarmInfo_t> members;

    bool operator==(const AlarmNameGroupAttr_t& other) const {
        return groupId == other.groupId && owner == other.owner && name == other.name &&
               members == other.members;
    }
};

}  // namespace Norvfm
