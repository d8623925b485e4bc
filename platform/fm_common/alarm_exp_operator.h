// The alarm-experience store: one experience per alarm type, its change events to the clients, the
// current alarm names and the clear types.
//
// The change operations act on each experience they can, fill the out-lists they are given and file
// each other alarm type in the caller's failure map: adding a type that has a live experience under
// FM_PARA_ERROR, deleting or updating a type that has none under FM_REC_NOT_FOUND. Their result is
// the batch result of this call's filings over the experiences given. Every change stamps the
// experience with the current time. A deletion only marks the experience; cleaning removes the
// marked ones. The reload against the redefinition rules is the host's: the stand-in answers as a
// test scripts it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "alarm_info_hash.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

namespace host {

// One experience change event as the stand-in sent it.
struct SentExpEvent {
    int type = 0;
    std::vector<AlmExp_t> exps;
};

// The input of one reload.
struct ReloadCall {
    std::list<int32_t> ids;
    std::list<CAlarmRedefineAttr> rules;
};

// What a reload answers.
struct ReloadAnswer {
    int32_t result = 33000;
    std::list<AlmExp_t> added;
    std::list<AlmExp_t> updated;
    std::list<AlmExp_t> deleted;
    std::list<AlarmInfo_t> alarms;
};

}  // namespace host

class FMHOST_API CAlarmExpOperator {
  public:
    virtual ~CAlarmExpOperator();
    FMHOST_SERVICE(CAlarmExpOperator, instance);

    // Adds the new experiences and replaces the existing ones (a deleted one comes back as added).
    virtual int32_t addOrUpdate(const std::list<AlmExp_t>& exps, std::list<AlarmInfo_t>& alarms,
                                std::list<AlmExp_t>& added, std::list<AlmExp_t>& updated);
    virtual int32_t add(const std::list<AlmExp_t>& exps, AlmFailMap_t& failMap,
                        std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& added);
    virtual int32_t del(const std::list<AlmExp_t>& exps, std::list<AlarmInfo_t>& alarms,
                        AlmFailMap_t& failMap, std::list<AlmExp_t>& deleted);
    // Removes the experiences marked deleted at or before the time stamp.
    virtual int32_t cleanDeletedAlarmExp(int32_t timeStamp, std::list<AlarmInfo_t>& alarms,
                                         AlmFailMap_t& failMap, std::list<AlmExp_t>& deleted);
    virtual int32_t update(const std::list<AlmExp_t>& exps, AlmFailMap_t& failMap,
                           std::list<AlmExp_t>& updated);
    virtual int32_t reload(const std::list<int32_t>& ids, std::list<CAlarmRedefineAttr> rules,
                           std::list<AlmExp_t>& added, std::list<AlmExp_t>& updated,
                           std::list<AlmExp_t>& deleted, std::list<AlarmInfo_t>& alarms);
    // One change event to the clients (type 1 added, 2 deleted, 3 updated), also for an empty list.
    virtual int32_t batchSendExpEvent(int type, const std::list<AlmExp_t>& exps);
    // Gives each experience its alarm type's current name, where one is set.
    virtual void applyNewAlarmName(std::list<AlmExp_t>& exps);
    // The clear type of each alarm type that has a live experience, in the given order; FM_OK when
    // every type had one, else FM_REC_NOT_FOUND.
    virtual int32_t queryAlarmClearType(const std::list<AlarmInfo_t>& alarms, std::list<int32_t>& clearTypes);
    // The name of the alarm type's live experience (its current name where one is set): FM_OK, or
    // FM_REC_NOT_FOUND with the name untouched when the type has no live experience.
    virtual int32_t getAlarmName(const AlarmInfo_t& alarm, std::string& name);
    // The static information of the alarm type (its live experience): FM_OK, else FM_REC_NOT_FOUND
    // with `exp` untouched.
    virtual int32_t getAlmStaticInfo(const AlarmInfo_t& alarm, AlmExp_t& exp);

    // --- stand-in control (tests, example host) ---
    void Put(const AlmExp_t& exp);
    // The stored experience of the type (deleted ones too); false when there is none.
    bool Find(const AlarmInfo_t& alarm, AlmExp_t& exp) const;
    // Every stored experience, deleted ones too, in alarm-type order.
    std::vector<AlmExp_t> Stored() const;
    void SetAlarmName(const AlarmInfo_t& alarm, const std::string& name);
    void ScriptReload(const host::ReloadAnswer& answer);
    std::vector<host::ReloadCall> ReloadCalls() const;
    std::vector<host::SentExpEvent> SentEvents() const;

  private:
    mutable std::mutex m_mutex;
    std::unordered_map<AlarmInfo_t, AlmExp_t, host::AlarmInfoHash> m_exps;
    std::map<AlarmInfo_t, std::string> m_names;
    host::ReloadAnswer m_reloadAnswer;
    std::vector<host::ReloadCall> m_reloadCalls;
    std::vector<host::SentExpEvent> m_events;
};

}  // namespace Norvfm
