// Alarm-level redefinition: the gate in front of the host's rule store. A change completes partial
// rules, drops (and files in the two failure maps) the rules that are incomplete, not viable, not
// stored or outside the client's rights, and hands the rest to the store, one change at a time under
// the instance lock. Every step works on copies of the caller's rules, texts and field sets, kept in
// step: a rule that leaves takes its text and its field set along.
#include <ace/Guard_T.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/audit_forms.h"
#include "config/attr_op_guard.h"
#include "fm_business/alarm_redefine_mgr.h"
#include "fm_common/alarm_exp_operator.h"
#include "fm_common/num_string.h"
#include "fmtask/alm_attr_op.h"

namespace Norvfm {

namespace {

using Rules = std::list<CAlarmRedefineAttr>;
using Texts = std::list<std::string>;
using Fields = std::set<std::string>;
using FieldSets = std::list<Fields>;

const char* const kAddKey = "Add_Redefine_Alm_Level";
const char* const kDelKey = "Del_Redefine_Alm_Level";
const char* const kUpdateKey = "Update_Redefine_Alm_Level";
const char* const kAllWeekDays = "7,1,2,3,4,5,6,";

bool Has(const Fields& fields, const char* key) {
    return fields.count(key) != 0;
}

// Walks the rules with their texts and field sets in step (`fieldSets` may be null); `keep` sees each
// rule with its text and field set, null past the end of their lists. A rule not kept leaves with the
// text and the field set at its position.
template <class Keep>
void Sift(Rules& rules, Texts& texts, FieldSets* fieldSets, Keep keep) {
    auto text = texts.begin();
    std::list<Fields>::iterator fields;
    if (fieldSets) fields = fieldSets->begin();
    for (auto rule = rules.begin(); rule != rules.end();) {
        const bool hasText = text != texts.end();
        const bool hasFields = fieldSets && fields != fieldSets->end();
        if (keep(*rule, hasText ? &*text : nullptr, hasFields ? &*fields : nullptr)) {
            ++rule;
            if (hasText) ++text;
            if (hasFields) ++fields;
            continue;
        }
        rule = rules.erase(rule);
        if (hasText) text = texts.erase(text);
        if (hasFields) fields = fieldSets->erase(fields);
    }
}

// The time condition after a completion: a rule that changes neither level nor type has none;
// otherwise `allDaysWhenEmpty` decides whether only an empty condition, or any, gets every week day.
void SetTimeCond(CAlarmRedefineAttr& rule, bool allDaysWhenEmpty) {
    CNMTime& time = rule.timeCond;
    if (rule.oldLevel == rule.newLevel && rule.oldType == rule.newType) {
        time.dayTimes.clear();
        time.weekDays.clear();
    } else if (!allDaysWhenEmpty || (time.weekDays.empty() && time.dayTimes.empty())) {
        time.weekDays = kAllWeekDays;
    }
}

// A matched working rule takes the stored rule's values member by member (the record may carry
// members that are not the rule's to give), but keeps its own new level, and its own remarks when it
// supplied them.
void TakeStored(CAlarmRedefineAttr& rule, const Fields& fields, const CAlarmRedefineAttr& stored) {
    rule.alarm = stored.alarm;
    rule.extraFlag = stored.extraFlag;
    rule.isAllNetwork = stored.isAllNetwork;
    rule.moSet = stored.moSet;
    rule.newName = stored.newName;
    rule.newType = stored.newType;
    rule.oldLevel = stored.oldLevel;
    rule.oldName = stored.oldName;
    rule.oldType = stored.oldType;
    if (!Has(fields, "REMARKS")) rule.remarks = stored.remarks;
    rule.ruleId = stored.ruleId;
    rule.ruleType = stored.ruleType;
    rule.timeCond = stored.timeCond;
}

// A working rule that may match stored rules of its id: the rule, its field set, its position.
struct Candidate {
    CAlarmRedefineAttr* rule;
    const Fields* fields;
    size_t position;
};

// The stored rules of the alarm types (of all when none is given), appended to `rules`. Each
// per-type read replaces the working list's content, so each rule is reported once.
int ReadRules(const ClientOPInfo_t& client, const std::list<AlarmInfo_t>& alarms, Rules& rules,
              Texts& texts) {
    FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::getAlarmRedefineAttr, begin");
    CAlarmRedefineMgr& store = *CAlarmRedefineMgr::instance();
    Rules working;
    if (alarms.empty()) {
        const int32_t result = store.getAlarmRedefineAttrs(client, working, texts);
        if (result == FM_OK) {
            rules.splice(rules.end(), working);
            FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::getAlarmRedefineAttr1, return size:%d",
                    static_cast<int>(rules.size()));
        } else {
            FMTRACE(TRACE_ERROR, "CAlmAttrOP::getAlarmRedefineAttr fail");
        }
        return result;
    }
    int32_t result = FM_OK;
    for (const AlarmInfo_t& alarm : alarms) {
        result = store.getAlarmRedefineAttrs(client, alarm, working, texts);
        if (result != FM_OK) {
            FMTRACE(TRACE_ERROR, "CAlmAttrOP::getAlarmRedefineAttr fail");
            break;
        }
        rules.insert(rules.end(), working.begin(), working.end());
        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::getAlarmRedefineAttr2, return size:%d",
                static_cast<int>(working.size()));
    }
    FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::getAlarmRedefineAttr3, return size:%d",
            static_cast<int>(rules.size()));
    return result;
}

// The alarm types of the rules, each once, in first-seen order: a batch of many rules of one type
// reads that type's stored rules once, not once per rule.
std::list<AlarmInfo_t> AlarmTypesOf(const Rules& rules) {
    std::list<AlarmInfo_t> alarms;
    std::set<AlarmInfo_t> seen;
    for (const CAlarmRedefineAttr& rule : rules)
        if (seen.insert(rule.alarm).second) alarms.push_back(rule.alarm);
    return alarms;
}

// The MO-right walk shared by the three checks: every rule that `allowed` refuses is traced, filed
// by its alarm type under FM_NO_MO_RIGHT and dropped with its text.
template <class Allowed, class TraceRefusal>
void DropRefused(Rules& rules, Texts& texts, AlmFailMap_t& almFailMap, Allowed allowed, TraceRefusal trace) {
    Sift(rules, texts, nullptr, [&](const CAlarmRedefineAttr& rule, std::string*, Fields*) {
        if (allowed(rule)) return true;
        trace(rule);
        addFailedId(almFailMap, rule.alarm, FM_NO_MO_RIGHT);
        return false;
    });
}

std::list<std::string> NewObjects(const CAlarmRedefineAttr& rule) {
    std::list<std::string> objects;
    setToList(rule.moSet, objects);
    return objects;
}

std::list<std::string> CurrentNEs(const CAlarmRedefineAttr& rule) {
    std::list<std::string> nes;
    CAlarmRedefineMgr::instance()->getNEListFromMem(rule.ruleId, rule.alarm, nes);
    return nes;
}

// Whether the client may act under the key on the objects: the client check, then the MO-audit
// object's (a missing MO-audit object allows nothing).
bool MayTouch(const ClientOPInfo_t& client, const std::string& key, const std::list<std::string>& objects,
              bool current) {
    if (CheckUserMORight(client, objects, current) != FM_OK) return false;
    CMOAuditBase* audit = MOAudit();
    return audit && audit->checkNEListRight(key, client.token, objects);
}

}  // namespace

int CAlmAttrOP::getRuleTypeValue(bool sameLevel, bool sameType, bool sameName) {
    return (sameLevel ? 0 : 4) + (sameType ? 0 : 2) + (sameName ? 0 : 1);
}

int CAlmAttrOP::getOpID(long opType, std::string& key) const {
    switch (opType) {
        case REDEFINE_ADD:
            key = kAddKey;
            return FM_OK;
        case REDEFINE_DEL:
            key = kDelKey;
            return FM_OK;
        case REDEFINE_UPDATE:
            key = kUpdateKey;
            return FM_OK;
        default:
            FMTRACE(TRACE_ERROR, "CAlmAttrOP::getOpID, error opertype:%d", static_cast<int>(opType));
            return FM_PARA_ERROR;
    }
}

bool CAlmAttrOP::updateOneAddRedefineInfo(CAlarmRedefineAttr& rule, const std::set<std::string>& fields,
                                          std::string& text) {
    if (fields.empty()) return true;
    if (!Has(fields, "GroupID") && !Has(fields, "AlarmID")) return false;
    AlmExp_t info;
    if (CAlarmExpOperator::instance()->getAlmStaticInfo(rule.alarm, info) != FM_OK) return false;
    rule.oldName = info.name + "--" + LongToString(info.alarmId);
    rule.newName.clear();
    rule.oldType = info.type;
    rule.newType = info.type;
    rule.oldLevel = info.level;
    if (!Has(fields, "NewLevel")) return false;
    rule.isAllNetwork = true;
    rule.extraFlag = true;
    if (!Has(fields, "REMARKS")) rule.remarks.clear();
    SetTimeCond(rule, false);
    rule.ruleType = getRuleTypeValue(rule.oldLevel == rule.newLevel, rule.oldType == rule.newType,
                                     rule.oldName == rule.newName);
    text.clear();
    return true;
}

void CAlmAttrOP::updateAddRedefineInfo(std::list<CAlarmRedefineAttr>& rules, FieldSets& fieldSets,
                                       RedefineFailMap_t& ruleFailMap, std::list<std::string>& texts) {
    if (fieldSets.empty()) return;
    // The walk ends with the shortest of the three lists: what lies beyond stays as it came.
    Sift(rules, texts, &fieldSets, [&](CAlarmRedefineAttr& rule, std::string* text, Fields* fields) {
        if (!text || !fields || updateOneAddRedefineInfo(rule, *fields, *text)) return true;
        addFailedId(ruleFailMap, rule, FM_PARA_ERROR);
        FMTRACE(TRACE_ERROR, "nb_redefine: addRule param Error([%d,%d]'s newLevel is %d)", rule.alarm.AlarmID,
                rule.alarm.GroupID, static_cast<int>(rule.newLevel));
        return false;
    });
}

void CAlmAttrOP::updateRedefineAllInfo(std::list<CAlarmRedefineAttr>& rules, FieldSets& fieldSets,
                                       RedefineFailMap_t& ruleFailMap, std::list<std::string>& texts,
                                       long opType) {
    if (rules.empty() || fieldSets.empty()) return;
    Rules stored;
    Texts storedTexts;
    const int32_t read =
        CAlarmRedefineMgr::instance()->getAlarmRedefineAttrs(ClientOPInfo_t(), stored, storedTexts);
    if (read != FM_OK) {
        FMTRACE(TRACE_PROGRESS, "CAlarmRedefineMgr getAlarmRedefineAttrs failed, Rtn: %d ", read);
        return;
    }
    if (stored.empty()) {
        FMTRACE(TRACE_PROGRESS, "CFmAdpMsgToReceiverTask::NBQueryAlarmRedefineInfo attrList is empty.");
        return;
    }
    // The working rules that name their id (and have a field set), sorted by id and within an id in
    // working order: each stored rule meets only the rules of its own id, in the order a walk over all
    // of them would.
    std::vector<Candidate> byId;
    byId.reserve(rules.size());
    size_t position = 0;
    auto fields = fieldSets.begin();
    for (auto rule = rules.begin(); rule != rules.end(); ++rule, ++position) {
        rule->oldName.clear();
        if (fields == fieldSets.end()) continue;
        if (Has(*fields, "RuleID")) byId.push_back(Candidate{&*rule, &*fields, position});
        ++fields;
    }
    const auto byRuleId = [](const Candidate& a, const Candidate& b) {
        return a.rule->ruleId < b.rule->ruleId;
    };
    std::stable_sort(byId.begin(), byId.end(), byRuleId);
    // Matched rules by position; the cleared old name alone cannot tell, as a stored rule's may be empty.
    std::vector<bool> matched(rules.size(), false);
    auto storedText = storedTexts.begin();
    for (auto it = stored.begin(); it != stored.end() && storedText != storedTexts.end();
         ++it, ++storedText) {
        auto first = std::lower_bound(byId.begin(), byId.end(), it->ruleId,
                                      [](const Candidate& c, int32_t id) { return c.rule->ruleId < id; });
        for (auto candidate = first; candidate != byId.end() && candidate->rule->ruleId == it->ruleId;
             ++candidate) {
            CAlarmRedefineAttr& rule = *candidate->rule;
            const Fields& ruleFields = *candidate->fields;
            if (Has(ruleFields, "GroupID") && Has(ruleFields, "AlarmID") && rule.alarm != it->alarm) continue;
            if (opType == REDEFINE_UPDATE && !Has(ruleFields, "NewLevel")) continue;
            TakeStored(rule, ruleFields, *it);
            SetTimeCond(rule, true);
            rule.ruleType = getRuleTypeValue(rule.oldLevel == rule.newLevel, rule.oldType == rule.newType,
                                             rule.oldName == rule.newName);
            texts.push_back(*storedText);
            matched[candidate->position] = true;
        }
    }
    // Every rule that no stored rule matched leaves, whether or not it has a text or a field set.
    position = 0;
    Sift(rules, texts, &fieldSets, [&](const CAlarmRedefineAttr& rule, std::string*, Fields*) {
        if (matched[position++]) return true;
        addFailedId(ruleFailMap, rule, FM_REDEFINE_NOT_FOUND);
        FMTRACE(TRACE_ERROR, "asn:notFind redefine rule(id:%d,[%d,%d] newLevel[%d])", rule.ruleId,
                rule.alarm.AlarmID, rule.alarm.GroupID, static_cast<int>(rule.newLevel));
        return false;
    });
}

int CAlmAttrOP::CheckAllNetWorkRight(const std::list<CAlarmRedefineAttr>& rules,
                                     const ClientOPInfo_t& client) const {
    for (const CAlarmRedefineAttr& rule : rules)
        if (rule.isAllNetwork && !AllNetworkRightCheck(client)) return FM_FAIL;
    return FM_OK;
}

void CAlmAttrOP::checkMOSomeRightForAddRedefine(const ClientOPInfo_t& client, const std::string& key,
                                                std::list<CAlarmRedefineAttr>& rules,
                                                AlmFailMap_t& almFailMap,
                                                std::list<std::string>& texts) const {
    DropRefused(
        rules, texts, almFailMap,
        [&](const CAlarmRedefineAttr& rule) { return MayTouch(client, key, NewObjects(rule), false); },
        [&](const CAlarmRedefineAttr& rule) {
            FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkMOSomeRightForAddRedefine rule:%d MO has no right:%s",
                    rule.ruleId, key.c_str());
        });
}

void CAlmAttrOP::checkMOSomeRightForDelRedefine(const ClientOPInfo_t& client, const std::string& key,
                                                std::list<CAlarmRedefineAttr>& rules,
                                                AlmFailMap_t& almFailMap,
                                                std::list<std::string>& texts) const {
    DropRefused(
        rules, texts, almFailMap,
        [&](const CAlarmRedefineAttr& rule) { return MayTouch(client, key, CurrentNEs(rule), true); },
        [&](const CAlarmRedefineAttr& rule) {
            FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkMOSomeRightForDelRedefine rule:%d MO has no right:%s",
                    rule.ruleId, key.c_str());
        });
}

void CAlmAttrOP::checkMOAllRightForRedefine(const ClientOPInfo_t& client,
                                            std::list<CAlarmRedefineAttr>& rules, AlmFailMap_t& almFailMap,
                                            std::list<std::string>& texts) const {
    DropRefused(
        rules, texts, almFailMap,
        [&](const CAlarmRedefineAttr& rule) {
            const std::list<std::string> objects = NewObjects(rule);
            if (CheckUserMORight(client, objects, false) != FM_OK) return false;
            const std::list<std::string> nes = CurrentNEs(rule);
            if (CheckUserMORight(client, nes, true) != FM_OK) return false;
            CMOAuditBase* audit = MOAudit();
            return audit &&
                   audit->checkRedefineRuleRight(kAddKey, kDelKey, kUpdateKey, client.token, nes, objects);
        },
        [&](const CAlarmRedefineAttr& rule) {
            FMTRACE(TRACE_PROGRESS,
                    "CAlmAttrOP::checkMOAllRightForRedefine rule:%d MO has no right for update", rule.ruleId);
        });
}

int CAlmAttrOP::getAlarmRedefineAttr(const ClientOPInfo_t& client, const std::list<AlarmInfo_t>& alarms,
                                     std::list<CAlarmRedefineAttr>& rules,
                                     std::list<std::string>& texts) const {
    return GuardedCall("CAlmAttrOP::getAlarmRedefineAttr, throw some exception!",
                       [&] { return ReadRules(client, alarms, rules, texts); });
}

int CAlmAttrOP::setAlarmRedefineAttr(const ClientOPInfo_t& client, long opType,
                                     const std::list<CAlarmRedefineAttr>& rules,
                                     const std::list<std::set<std::string>>& fieldSets,
                                     const std::list<std::string>& texts, AlmFailMap_t& almFailMap,
                                     std::list<int32_t>& ids, RedefineFailMap_t& ruleFailMap,
                                     std::list<std::string>& outTexts) {
    return GuardedOperation(
        "CAlmAttrOP::manageReDefineAlarmLevel", "CAlmAttrOP::setAlarmRedefineAttr, throw some exception!",
        [&] {
            outTexts.clear();
            Rules done;
            std::string key;
            if (getOpID(opType, key) != FM_OK) return FM_PARA_ERROR;
            const int32_t total = static_cast<int32_t>(rules.size());
            Rules working = rules;
            Texts workingTexts = texts;
            FieldSets workingFields = fieldSets;
            CAlarmRedefineMgr& store = *CAlarmRedefineMgr::instance();

            // Held to the end, on every path; an exception frees it on its way out.
            ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);

            if (opType == REDEFINE_ADD)
                updateAddRedefineInfo(working, workingFields, ruleFailMap, workingTexts);
            else
                updateRedefineAllInfo(working, workingFields, ruleFailMap, workingTexts, opType);

            if (opType != REDEFINE_DEL) {
                Rules rejected;
                // The field sets are not needed after this check: the store takes them over.
                CAlarmRedefineMgr::checkRuleViable(working, workingTexts, std::move(workingFields), rejected);
                if (!rejected.empty()) {
                    auto& filed = ruleFailMap[FM_PARA_ERROR];
                    filed.splice(filed.end(), rejected);
                }
            }

            if (CheckAllNetWorkRight(working, client) != FM_OK) {
                FMTRACE(TRACE_WARNING,
                        "CAlmAttrOP::setAlarmRedefineAttr, opertype=%d,Client %s no AllNetwork right",
                        static_cast<int>(opType), client.clientName.c_str());
                ruleFailMap[FM_NO_MO_RIGHT] = working;
                return FM_NO_MO_RIGHT;
            }

            if (opType != REDEFINE_ADD) {
                store.checkIsExist(opType, working, almFailMap, ruleFailMap);
                if (working.empty()) {
                    FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::setAlarmRedefineAttr redefineAttr not exist.");
                    int32_t result = FM_OK;
                    getBatchResult(almFailMap, total, result);
                    // Nothing of a non-empty batch is left to store: that is no success.
                    if (total > 0 && (result == FM_OK || result == FM_HOK)) result = FM_FAIL;
                    return static_cast<int>(result);
                }
            }

            Rules stored;
            Texts storedTexts;
            ReadRules(client, AlarmTypesOf(working), stored, storedTexts);

            if (opType == REDEFINE_ADD)
                checkMOSomeRightForAddRedefine(client, key, working, almFailMap, workingTexts);
            else if (opType == REDEFINE_DEL)
                checkMOSomeRightForDelRedefine(client, key, working, almFailMap, workingTexts);
            else
                checkMOAllRightForRedefine(client, working, almFailMap, workingTexts);
            if (working.empty()) {
                FMTRACE(TRACE_PROGRESS,
                        "CAlmAttrOP::setAlarmRedefineAttr,check MO has no right: OP_REDEFINE_ALM_LEVEL");
                ruleFailMap[FM_NO_MO_RIGHT] = working;
                return FM_NO_MO_RIGHT;
            }

            const uint32_t count = static_cast<uint32_t>(total);
            int32_t result = FM_OK;
            if (opType == REDEFINE_ADD)
                result = store.addAlarmRedefineAttrs(client, working, texts, almFailMap, ids, done, outTexts,
                                                     ruleFailMap);
            else if (opType == REDEFINE_DEL)
                result = store.delAlarmRedefineAttrs(client, working, texts, almFailMap, count, stored,
                                                     ruleFailMap);
            else
                result = store.modifyAlarmRedefineAttrs(client, working, texts, count, almFailMap, ids,
                                                        stored, done, outTexts, ruleFailMap);
            ruleFailMap[FM_OK] = std::move(done);
            if (result == FM_FAIL)
                FMTRACE(TRACE_ERROR, "CAlmAttrOP::setAlarmRedefineAttr : operation type:%d",
                        static_cast<int>(opType));
            return static_cast<int>(result);
        });
}

}  // namespace Norvfm
