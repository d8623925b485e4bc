// The configuration facade: the process-wide object through which the host's configuration servants
// reach the alarm configuration (alarm experience and knowledge, and the configuration that later
// sections add). It holds no configuration of its own: experiences, their version, knowledge and
// redefinition rules live in the host's stores, which every operation reads and writes anew. Its
// operations run on the calling thread and return a result code; no exception leaves one.
//
// Rights: the host servant checks the client's operation right before calling. The group changes
// add the owner rule: only a group's owner or a member of the super-user group may delete or change
// it. The knowledge write, the single group changes, the group batch deletes and the ADMC changes
// are audited; an ADMC change checks no right of its own.
//
// Locks: m_instMutex guards creation and Destroy only. The instance lock m_mutex is taken by the
// level redefinition's change alone, for the whole of its work (so changes of redefinition rules run
// one at a time); it is not re-entrant, and nothing under it takes it again (the rule read it makes
// takes no lock). No experience or knowledge operation takes a lock of its own. Each group
// operation holds its store's named host lock ("CObjGroupConfigMgr", "CNameGroupConfigMgr") from
// start to end, and its owner check takes it again on the same thread (the named locks allow that);
// no group operation takes the other store's lock or the instance lock.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fm_business/alm_knowlg_log.h"
#include "fm_common/client_op_info.h"
#include "fm_common/fm_records.h"
#include "fm_common/rec_string_map.h"
#include "fmtask/export.h"
#include "fmtask/fail_map.h"

namespace Norvem {
class EventBase;
}

namespace Norvfm {

namespace test {
struct CAlmAttrOPPeer;
}

class FMTASK_API CAlmAttrOP {
  public:
    // --- The instance (alm_attr_op.cpp) ---
    // The instance, created on the first call.
    static CAlmAttrOP* Instance();
    // Releases the instance. Only when no operation runs and none will follow.
    static void Destroy();

    ~CAlmAttrOP();
    CAlmAttrOP(const CAlmAttrOP&) = delete;
    CAlmAttrOP& operator=(const CAlmAttrOP&) = delete;

    // --- Alarm experience (alm_attr_op_exp.cpp) ---
    // Each change runs the store's operation, raises the experience version when the store answers
    // FM_OK, announces what the store listed as added (event type 1), updated (3) or deleted (2), and
    // adds or removes the knowledge entries of the alarm types the store touched. The result is the
    // store's; a failed version raise, event or knowledge change is only traced. Per-item failures
    // reach the caller through the failure map of add, delete and update only.
    //
    // Adds the new experiences and updates those that exist.
    int UpdateAlmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps) const;
    int addAlarmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps,
                    AlmFailMap_t& failMap) const;
    int deleteAlarmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps,
                       AlmFailMap_t& failMap) const;
    // Removes the experiences the store holds as deleted, for the time stamp.
    int cleanDeletedAlarmExp(const ClientOPInfo_t& client, int32_t timeStamp) const;
    // Updates experiences; touches no knowledge.
    int updateAlarmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps,
                       AlmFailMap_t& failMap) const;
    // Reloads the experiences of the ids against the level-redefinition rules the client may see.
    // No ids: no store call, FM_OK. When the store changed nothing, one empty type-3 event still
    // goes out. The version is not raised.
    int reloadAlarmExp(const ClientOPInfo_t& client, const std::list<int32_t>& ids) const;

    // --- Experience queries and knowledge (alm_attr_op_knowlg.cpp) ---
    // The experiences of the alarm types, with the current alarm names.
    int QueryAlmExp(const std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& exps) const;
    // The experiences the store selects for the time stamp, with the current alarm names.
    int QueryAlmExpByTimeStamp(int32_t timeStamp, std::list<AlmExp_t>& exps) const;
    int QueryAlmKnowlg(const std::list<AlarmInfo_t>& alarms, std::list<AlmKnowlg_t>& entries) const;
    int queryAlarmClearType(const std::list<AlarmInfo_t>& alarms, std::list<int32_t>& clearTypes) const;
    // Writes knowledge entries; `flag` goes to the store unchanged. A call of a batch the host audits
    // for the session is written and reported into that batch audit. A single call is refused with
    // FM_IMPORT_EXPORT_BUSY while a knowledge import or export runs (nothing written, no record, the
    // map untouched); otherwise it is written under an audit record of its own. With one entry and
    // one code in the failure map, the result is that code.
    int UpdateAlmKnowlg(const ClientOPInfo_t& client, const std::list<AlmKnowlg_t>& entries, int32_t flag,
                        AlmFailMap_t& failMap) const;

    // --- Object groups and alarm name groups (alm_attr_op_group.cpp) ---
    // Object-group operation types.
    static constexpr long OBJ_GROUP_ADD = 115;
    static constexpr long OBJ_GROUP_DEL = 116;
    static constexpr long OBJ_GROUP_UPDATE = 117;
    // Alarm-name-group operation types.
    static constexpr long NAME_GROUP_ADD = 1;
    static constexpr long NAME_GROUP_DEL = 2;
    static constexpr long NAME_GROUP_UPDATE = 3;
    //
    // A single change adds (no owner check; the record's owner is kept), deletes or updates one
    // group and is audited (kind 8) with the new id ("-1" when the add failed) or the group id. A
    // refused owner check gives FM_FAIL without a store call; an unknown type gives FM_FAIL without
    // an audit. A batch delete is refused whole when one group is foreign, and audited with the ids'
    // count and the ids not deleted. The list change checks the owner of the listed groups for delete
    // and update and is not audited. The reads check nothing.
    int setObjectGroupAttr(const ClientOPInfo_t& client, long opType, ObjectGroupAttr_t& group,
                           int32_t& newId);
    int batchDelObjectGroupAttr(const ClientOPInfo_t& client, std::list<int32_t>& ids);
    int queryObjectGroupAttrs(const ClientOPInfo_t& client, const std::list<int32_t>& ids,
                              std::map<int32_t, ObjectGroupAttr_t>& groups);
    int setSingleAlarmNameGroupAttr(const ClientOPInfo_t& client, long opType, AlarmNameGroupAttr_t& group,
                                    int32_t& newId);
    int setAlarmNameGroupAttrs(const ClientOPInfo_t& client, long opType,
                               std::list<AlarmNameGroupAttr_t>& groups);
    long getAllAlarmNameGroups(std::map<int32_t, AlarmNameGroupAttr_t>& groups);
    int batchDelNameGroupAttr(const ClientOPInfo_t& client, std::list<int32_t>& ids);

    // --- Level redefinition (alm_attr_op_redefine.cpp) ---
    // Operation types.
    static constexpr long REDEFINE_ADD = 100;
    static constexpr long REDEFINE_DEL = 101;
    static constexpr long REDEFINE_UPDATE = 102;
    //
    // Adds, deletes or updates a batch of rules in the host's store, under the instance lock. A
    // partial request (a field set per rule, naming the fields the requester supplied) is completed
    // first: an add from the alarm type's static information, a delete or update from the stored rule
    // of the same id. Before the store is called, the rules that are incomplete, not viable, not
    // stored or outside the client's MO rights are dropped and filed; one all-network rule from a
    // client outside the super-user group refuses the whole batch (FM_NO_MO_RIGHT). The store gets the
    // remaining rules with the caller's own texts; its result is the operation's, and the rules it
    // stored are set under FM_OK in the rule map. Both maps and the id list are only added to; the
    // out-texts are emptied first.
    int setAlarmRedefineAttr(const ClientOPInfo_t& client, long opType,
                             const std::list<CAlarmRedefineAttr>& rules,
                             const std::list<std::set<std::string>>& fieldSets,
                             const std::list<std::string>& texts, AlmFailMap_t& almFailMap,
                             std::list<int32_t>& ids, RedefineFailMap_t& ruleFailMap,
                             std::list<std::string>& outTexts);
    // Appends the stored rules of the alarm types (of every alarm type when none is given), each once;
    // the texts get the store's, in step. A failing read ends the query with its code.
    int getAlarmRedefineAttr(const ClientOPInfo_t& client, const std::list<AlarmInfo_t>& alarms,
                             std::list<CAlarmRedefineAttr>& rules, std::list<std::string>& texts) const;

    // --- ADMC rules and configuration queries (alm_attr_op_admc.cpp) ---
    // The ADMC operation type that adds one rule; the store interprets every other type.
    static constexpr long ADD_SINGLE_ADMC_CONFIG = 111;
    //
    // Changes ADMC rules under one audit record (kind 11) of the listed alarm types, or of the
    // stored ones when the list is empty: the first type's text as detail, their number as count.
    // With an empty list and no rule stored there is nothing to change: FM_OK, no record. An add
    // needs an alarm type (FM_FAIL) whose name the alarm experience knows (FM_ADMC_EXP_CONFLICT,
    // only the first type is tested); both refusals are audited with every item failed and reach
    // no store. Otherwise the store's result, audited with the number of types in the failure map.
    // The host servant checks the client's right before calling.
    int manageADMCConfig(const ClientOPInfo_t& client, long opType, const std::list<AlarmInfo_t>& alarms,
                         AlmFailMap_t& failMap) const;
    // The texts of the configured alarm levels; the host's result.
    int GetAlmLevelCfg(std::vector<std::string>& levels) const;
    // The upper limits of the current alarms, the event log and the alarm log; FM_OK.
    long getAlarmLogAttribute(AlarmLogAttributeImpl& attribute) const;
    // The product's link types with their names; FM_OK whatever the host answers.
    int GetLinkTypeCfg(std::map<ProductLinkType_t, std::string>& linkTypes) const;
    // Nothing to prepare or to send: both answer FM_OK.
    int init();
    int sendEvent(Norvem::EventBase& event) const;

    static std::atomic<CAlmAttrOP*> m_Instance;
    static ACE_Thread_Mutex m_instMutex;

  private:
    friend struct test::CAlmAttrOPPeer;

    CAlmAttrOP();

    // --- The instance (alm_attr_op.cpp) ---
    ACE_Thread_Mutex m_mutex;  // the instance lock: held only by the level redefinition

    // --- Object groups and alarm name groups (alm_attr_op_group.cpp) ---
    // Owner checks: true when the client may delete or change every listed group (an id no group
    // carries passes; no id fails). They read the groups through the facade's own reads, which take
    // the store's named lock again.
    bool checkDBObjGroupOwner(const ClientOPInfo_t& client, const ObjectGroupAttr_t& group);
    bool checkDBNameGroupOwner(const ClientOPInfo_t& client, const AlarmNameGroupAttr_t& group);
    bool checkObjGroupOwner(const ClientOPInfo_t& client, const std::list<int32_t>& ids);
    bool checkNameGroupOwner(const ClientOPInfo_t& client, const std::list<int32_t>& ids);
    // True when the client's user is in the super-user group; the level redefinition asks it too.
    bool AllNetworkRightCheck(const ClientOPInfo_t& client) const;

    // --- Level redefinition (alm_attr_op_redefine.cpp) ---
    // FM_OK and the operation key of the type, else FM_PARA_ERROR.
    int getOpID(long opType, std::string& key) const;
    // FM_OK when no rule covers the whole network or the client is in the super-user group.
    int CheckAllNetWorkRight(const std::list<CAlarmRedefineAttr>& rules, const ClientOPInfo_t& client) const;
    // The MO-right checks of every rule: a refused rule leaves the rules, with its text where it has
    // one, and its alarm type is filed under FM_NO_MO_RIGHT.
    void checkMOSomeRightForAddRedefine(const ClientOPInfo_t& client, const std::string& key,
                                        std::list<CAlarmRedefineAttr>& rules, AlmFailMap_t& almFailMap,
                                        std::list<std::string>& texts) const;
    void checkMOSomeRightForDelRedefine(const ClientOPInfo_t& client, const std::string& key,
                                        std::list<CAlarmRedefineAttr>& rules, AlmFailMap_t& almFailMap,
                                        std::list<std::string>& texts) const;
    void checkMOAllRightForRedefine(const ClientOPInfo_t& client, std::list<CAlarmRedefineAttr>& rules,
                                    AlmFailMap_t& almFailMap, std::list<std::string>& texts) const;
    // Completion of partial requests. A rule that cannot be completed leaves the rules with its text
    // and its field set and is filed in the rule map.
    static void updateAddRedefineInfo(std::list<CAlarmRedefineAttr>& rules,
                                      std::list<std::set<std::string>>& fieldSets,
                                      RedefineFailMap_t& ruleFailMap, std::list<std::string>& texts);
    static bool updateOneAddRedefineInfo(CAlarmRedefineAttr& rule, const std::set<std::string>& fields,
                                         std::string& text);
    static void updateRedefineAllInfo(std::list<CAlarmRedefineAttr>& rules,
                                      std::list<std::set<std::string>>& fieldSets,
                                      RedefineFailMap_t& ruleFailMap, std::list<std::string>& texts,
                                      long opType);
    // 4 when the levels differ, plus 2 when the types differ, plus 1 when the names differ.
    static int getRuleTypeValue(bool sameLevel, bool sameType, bool sameName);
};

}  // namespace Norvfm
