// Alarm experience: the five changes of the experience store run one course (the store's operation,
// the version raise on success, the change events of what the store listed, the knowledge entries of
// the alarm types it touched), and the reload against the level-redefinition rules.
#include <list>
#include <string>
#include <vector>

#include "config/attr_op_guard.h"
#include "fm_business/alarm_redefine_mgr.h"
#include "fm_business/alm_knowlg_log.h"
#include "fm_common/alarm_exp_operator.h"
#include "fm_common/alm_exp_version_id.h"
#include "fmtask/alm_attr_op.h"

namespace Norvfm {

namespace {

// Experience change events.
constexpr int kExpAdded = 1;
constexpr int kExpDeleted = 2;
constexpr int kExpUpdated = 3;

enum class KnowledgeStep { NONE, ADD, DEL };

// What the store listed: the alarm types it touched and the experiences per kind of change.
struct ExpChange {
    std::list<AlarmInfo_t> alarms;
    std::list<AlmExp_t> added;
    std::list<AlmExp_t> updated;
    std::list<AlmExp_t> deleted;
};

// One change event of a course: the list it announces, its type, and the level-5 trace of a failure.
struct ExpEvent {
    std::list<AlmExp_t> ExpChange::*list;
    int type;
    const char* failTrace;
};

// One change's course: its traces, its events in sending order (added, updated, deleted) and its
// knowledge step. The opening, result and version texts end in the number written after them.
struct ExpCourse {
    const char* scope;
    const char* exception;
    const char* opening;  // level 3: the number of experiences (the time stamp)
    const char* result;   // level 3: the store's result
    const char* version;  // level 5: upgradeVersion's code
    std::vector<ExpEvent> events;
    KnowledgeStep knowledge;
    int knowledgeLevel;
    const char* knowledgeFail;
};

const ExpCourse kUpdateAlmExp = {
    "CAlmAttrOP::UpdateAlmExp",
    "UpdateAlmExp, throw some exception!",
    "UpdateAlmExp, Exps.size() is: ",
    "UpdateAlmExp, Update() return is: ",
    "when UpdateAlmExp, upgradeVersion fail, code is ",
    {{&ExpChange::added, kExpAdded, "UpdateAlmExp, batchSendExpEvent add fail"},
     {&ExpChange::updated, kExpUpdated, "UpdateAlmExp, batchSendExpEvent update fail"}},
    KnowledgeStep::ADD,
    TRACE_ERROR,
    "UpdateAlmExp, add fail"};
const ExpCourse kAddAlarmExp = {"CAlmAttrOP::addAlarmExp",
                                "addAlarmExp, throw some exception!",
                                "addAlarmExp, Exps.size() is: ",
                                "addAlarmExp, return is: ",
                                "when addAlarmExp, upgradeVersion fail, code is ",
                                {{&ExpChange::added, kExpAdded, "addAlarmExp, batchSendExpEvent add fail"}},
                                KnowledgeStep::ADD,
                                TRACE_ERROR,
                                "addAlarmExp, add fail"};
const ExpCourse kDeleteAlarmExp = {
    "CAlmAttrOP::deleteAlarmExp",
    "deleteAlarmExp, throw some exception!",
    "deleteAlarmExp, Exps.size() is: ",
    "deleteAlarmExp, return is: ",
    "when deleteAlarmExp, upgradeVersion fail, code is ",
    {{&ExpChange::deleted, kExpDeleted, "deleteAlarmExp, batchSendExpEvent DEL fail"}},
    KnowledgeStep::DEL,
    TRACE_ERROR,
    "deleteAlarmExp,  DEL fail"};
const ExpCourse kCleanDeletedAlarmExp = {
    "CAlmAttrOP::cleanDeletedAlarmExp",
    "CAlmAttrOP::cleanDeletedAlarmExp: unknown exception caught!",
    "CAlmAttrOP::cleanDeletedAlarmExp: timeStamp is ",
    "CAlmAttrOP::cleanDeletedAlarmExp: CAlarmExpOperator::cleanDeletedAlarmExp return ",
    "when cleanDeletedAlarmExp, upgradeVersion fail, code is ",
    {{&ExpChange::deleted, kExpDeleted, "CAlmAttrOP::cleanDeletedAlarmExp: batchSendExpEvent fail!"}},
    KnowledgeStep::DEL,
    TRACE_WARNING,
    "CAlmAttrOP::cleanDeletedAlarmExp: CAlmKnowlgLog::del fail!"};
const ExpCourse kUpdateAlarmExp = {
    "CAlmAttrOP::updateAlarmExp",
    "updateAlarmExp, throw some exception!",
    "updateAlarmExp, Exps.size() is: ",
    "updateAlarmExp, Update() return is: ",
    "when updateAlarmExp, upgradeVersion fail, code is ",
    {{&ExpChange::updated, kExpUpdated, "updateAlarmExp, batchSendExpEvent update fail!"}},
    KnowledgeStep::NONE,
    TRACE_ERROR,
    ""};

// Sends one change event; a failure is only traced.
void SendExpEvent(CAlarmExpOperator& store, int type, const std::list<AlmExp_t>& exps,
                  const char* failTrace) {
    if (store.batchSendExpEvent(type, exps) != FM_OK) FMTRACE(TRACE_ERROR, "%s", failTrace);
}

// Adds or removes the knowledge entries of the alarm types, one empty-text entry per type, in order.
int32_t ChangeKnowledge(KnowledgeStep step, const std::list<AlarmInfo_t>& alarms) {
    std::list<AlmKnowlg_t> entries;
    for (const AlarmInfo_t& alarm : alarms) entries.push_back(AlmKnowlg_t{alarm, std::string()});
    AlmFailMap_t discarded;
    CAlmKnowlgLog& knowledge = *CAlmKnowlgLog::instance();
    return step == KnowledgeStep::ADD ? knowledge.add(entries, discarded) : knowledge.del(entries, discarded);
}

// The course of a change; `storeCall` runs the store's operation into the change's lists. Events and
// knowledge follow whatever the store answered.
template <class StoreCall>
int RunExpCourse(const ExpCourse& course, int32_t openingValue, StoreCall storeCall) {
    return GuardedOperation(course.scope, course.exception, [&] {
        FMTRACE(TRACE_PROGRESS, "%s%d", course.opening, openingValue);
        CAlarmExpOperator& store = *CAlarmExpOperator::instance();
        ExpChange change;
        const int32_t result = storeCall(store, change);
        FMTRACE(TRACE_PROGRESS, "%s%d", course.result, result);
        if (result == FM_OK) {
            const int32_t version = AlmExpVersionID::instance()->upgradeVersion();
            if (version != FM_OK) FMTRACE(TRACE_ERROR, "%s%d", course.version, version);
        }
        for (const ExpEvent& event : course.events) {
            const std::list<AlmExp_t>& exps = change.*event.list;
            if (!exps.empty()) SendExpEvent(store, event.type, exps, event.failTrace);
        }
        if (course.knowledge != KnowledgeStep::NONE &&
            ChangeKnowledge(course.knowledge, change.alarms) != FM_OK)
            FMTRACE(course.knowledgeLevel, "%s", course.knowledgeFail);
        return static_cast<int>(result);
    });
}

int32_t Size(const std::list<AlmExp_t>& exps) {
    return static_cast<int32_t>(exps.size());
}

}  // namespace

int CAlmAttrOP::UpdateAlmExp(const ClientOPInfo_t&, const std::list<AlmExp_t>& exps) const {
    return RunExpCourse(kUpdateAlmExp, Size(exps), [&](CAlarmExpOperator& store, ExpChange& change) {
        return store.addOrUpdate(exps, change.alarms, change.added, change.updated);
    });
}

int CAlmAttrOP::addAlarmExp(const ClientOPInfo_t&, const std::list<AlmExp_t>& exps,
                            AlmFailMap_t& failMap) const {
    return RunExpCourse(kAddAlarmExp, Size(exps), [&](CAlarmExpOperator& store, ExpChange& change) {
        return store.add(exps, failMap, change.alarms, change.added);
    });
}

int CAlmAttrOP::deleteAlarmExp(const ClientOPInfo_t&, const std::list<AlmExp_t>& exps,
                               AlmFailMap_t& failMap) const {
    return RunExpCourse(kDeleteAlarmExp, Size(exps), [&](CAlarmExpOperator& store, ExpChange& change) {
        return store.del(exps, change.alarms, failMap, change.deleted);
    });
}

int CAlmAttrOP::cleanDeletedAlarmExp(const ClientOPInfo_t&, int32_t timeStamp) const {
    return RunExpCourse(kCleanDeletedAlarmExp, timeStamp, [&](CAlarmExpOperator& store, ExpChange& change) {
        AlmFailMap_t discarded;
        return store.cleanDeletedAlarmExp(timeStamp, change.alarms, discarded, change.deleted);
    });
}

int CAlmAttrOP::updateAlarmExp(const ClientOPInfo_t&, const std::list<AlmExp_t>& exps,
                               AlmFailMap_t& failMap) const {
    return RunExpCourse(kUpdateAlarmExp, Size(exps), [&](CAlarmExpOperator& store, ExpChange& change) {
        return store.update(exps, failMap, change.updated);
    });
}

int CAlmAttrOP::reloadAlarmExp(const ClientOPInfo_t& client, const std::list<int32_t>& ids) const {
    return GuardedOperation(
        "CAlmAttrOP::reloadAlarmExp", "CAlmAttrOP::reloadAlarmExp, throw some exception!", [&] {
            int32_t result = FM_OK;
            CAlarmExpOperator& store = *CAlarmExpOperator::instance();
            ExpChange change;
            if (!ids.empty()) {
                std::list<CAlarmRedefineAttr> rules;
                std::list<std::string> texts;
                const int32_t read =
                    CAlarmRedefineMgr::instance()->getAlarmRedefineAttrs(client, rules, texts);
                if (read != FM_OK)
                    FMTRACE(TRACE_ERROR, "CAlmAttrOP::reloadAlarmExp getAlarmRedefineAttrs failed, Rtn: %d ",
                            read);
                result =
                    store.reload(ids, rules, change.added, change.updated, change.deleted, change.alarms);
                FMTRACE(TRACE_DETAIL, "CAlmAttrOP::reloadAlarmExp return value is : %d", result);
            }
            // Clients always hear of a reload: with nothing changed, an empty update event.
            const bool unchanged = change.added.empty() && change.updated.empty() && change.deleted.empty();
            if (!change.added.empty())
                SendExpEvent(store, kExpAdded, change.added,
                             "CAlmAttrOP::reloadAlarmExp, batchSendExpEvent add fail");
            if (!change.updated.empty() || unchanged)
                SendExpEvent(store, kExpUpdated, change.updated,
                             "CAlmAttrOP::reloadAlarmExp, batchSendExpEvent update fail");
            if (!change.deleted.empty())
                SendExpEvent(store, kExpDeleted, change.deleted,
                             "CAlmAttrOP::reloadAlarmExp, batchSendExpEvent delete fail");
            if (!change.alarms.empty() && ChangeKnowledge(KnowledgeStep::DEL, change.alarms) != FM_OK)
                FMTRACE(TRACE_ERROR, "CAlmAttrOP::reloadAlarmEx,  delete almknowlgLog fail");
            return static_cast<int>(result);
        });
}

}  // namespace Norvfm
