// Object groups and alarm name groups: the facade in front of the host's two group stores. A group
// may be deleted or changed only by its owner or by a member of the super-user group; single
// changes and batch deletes are audited (kind 8). Every operation holds its store's named lock from
// start to end, so it runs one at a time with the other users of that store (the MO deletion takes
// "CObjGroupConfigMgr" as well); the owner checks read the groups under the same lock, taken again.
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "common/audit_forms.h"
#include "config/attr_op_guard.h"
#include "fm_business/name_group_config_mgr.h"
#include "fm_business/obj_group_config_mgr.h"
#include "fm_common/mutex_guard.h"
#include "fm_common/string_convert.h"
#include "fm_mrbinvoker/call_sm_impl.h"
#include "fmtask/alm_attr_op.h"

namespace Norvfm {

namespace {

const char* const kObjGroupLock = "CObjGroupConfigMgr";
const char* const kNameGroupLock = "CNameGroupConfigMgr";
constexpr int32_t kGroupAuditKind = 8;
// The detail of an add the store did not take.
constexpr long kNoNewId = -1;
// The last argument of the store's single name-group operations.
constexpr bool kSingleNameGroup = true;

const char* const kSetObjThrow = "CAlmAttrOP::setObjectGroupAttr, throw some exception!";
const char* const kSetNameThrow = "CAlmAttrOP::setSingleAlarmNameGroupAttr, throw some exception!";

// Step 4 of the owner checks: an id no group carries is accepted (the store decides), the first
// foreign group refuses the whole list.
template <class Group, class NotFound, class Foreign>
bool OwnsAll(const ClientOPInfo_t& client, const std::list<int32_t>& ids,
             const std::map<int32_t, Group>& groups, NotFound notFound, Foreign foreign) {
    for (int32_t id : ids) {
        auto it = groups.find(id);
        if (it == groups.end()) {
            notFound(id);
            continue;
        }
        if (it->second.owner != client.userId) {
            foreign(id);
            return false;
        }
    }
    return true;
}

// The store's answer to a single change; an exception counts as FM_EXCEPTION, so the change is
// still audited.
template <class Call>
int32_t StoreAnswer(const char* exceptionTrace, Call call) {
    return GuardedCall(exceptionTrace, [&] { return static_cast<int>(call()); });
}

template <class Call>
int AuditedAdd(const ClientOPInfo_t& client, const char* key, const char* exceptionTrace, int32_t& newId,
               Call add) {
    const int32_t result = StoreAnswer(exceptionTrace, add);
    const long detail = (result == FM_OK || result == FM_HOK) ? static_cast<long>(newId) : kNoNewId;
    AuditSingle(result, kGroupAuditKind, changeNumber2Wstring(detail), key, client.token);
    return result;
}

// A delete or update of one group: the owner check, then the store's call or the refusal.
template <class Check, class Call, class Refusal>
int AuditedChange(const ClientOPInfo_t& client, const char* key, const char* exceptionTrace, int32_t groupId,
                  Check ownerCheck, Call change, Refusal refusal) {
    const std::wstring detail = changeNumber2Wstring(groupId);
    const int32_t result = StoreAnswer(exceptionTrace, [&]() -> int32_t {
        if (ownerCheck()) return change();
        refusal();
        return FM_FAIL;
    });
    AuditSingle(result, kGroupAuditKind, detail, key, client.token);
    return result;
}

// The ids a store failed to delete; a store that reports more than it was given counts none.
uint32_t NotDeleted(size_t ids, uint32_t deleted) {
    return deleted >= ids ? 0u : static_cast<uint32_t>(ids - deleted);
}

// A batch delete under its audit scope; a scope that an exception unwinds records the failure.
template <class Check, class Delete, class Refusal>
int AuditedBatchDelete(const ClientOPInfo_t& client, const char* key, std::list<int32_t>& ids,
                       Check ownerCheck, Delete del, Refusal refusal) {
    const uint32_t count = static_cast<uint32_t>(ids.size());
    CAuditScope audit(count, kGroupAuditKind, AuditDetail(ids), key, client.token);
    if (!ownerCheck()) {
        refusal();
        audit.setResult(FM_FAIL, count);
        return FM_FAIL;
    }
    uint32_t deleted = 0;
    const int32_t result = del(deleted);
    audit.setResult(result, NotDeleted(ids.size(), deleted));
    return result;
}

std::list<int32_t> IdsOf(const std::list<AlarmNameGroupAttr_t>& groups) {
    std::list<int32_t> ids;
    for (const AlarmNameGroupAttr_t& group : groups) ids.push_back(group.groupId);
    return ids;
}

}  // namespace

bool CAlmAttrOP::AllNetworkRightCheck(const ClientOPInfo_t& client) const {
    FuncTraceWrapper scope("CAlmAttrOP::AllNetworkRightCheck");
    if (CFMCallSMImpl::instance()->isInSuperUserGroup(client.token) == FM_OK) return true;
    FMTRACE(TRACE_ERROR, "AllNetworkRightCheck, failed! client name is: %s", client.clientName.c_str());
    return false;
}

bool CAlmAttrOP::checkObjGroupOwner(const ClientOPInfo_t& client, const std::list<int32_t>& ids) {
    if (ids.empty()) {
        FMTRACE(TRACE_ERROR, "CAlmAttrOP::checkObjGroupOwner,lstIDs is empty.");
        return false;
    }
    if (AllNetworkRightCheck(client)) {
        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkObjGroupOwner,batch,Current op user inGroup!");
        return true;
    }
    std::map<int32_t, ObjectGroupAttr_t> groups;
    if (queryObjectGroupAttrs(client, ids, groups) != FM_OK) {
        FMTRACE(TRACE_ERROR, "CAlmAttrOP::checkObjGroupOwner,getAllObjectGroups fail.");
        return false;
    }
    return OwnsAll(
        client, ids, groups,
        [](int32_t id) {
            FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkObjGroupOwner,can't find record[%ld]",
                    static_cast<long>(id));
        },
        [&](int32_t id) {
            FMTRACE(TRACE_ERROR, "CAlmAttrOP::checkObjGroupOwner,User[%ld],can't operate record[%ld]",
                    static_cast<long>(client.userId), static_cast<long>(id));
        });
}

bool CAlmAttrOP::checkNameGroupOwner(const ClientOPInfo_t& client, const std::list<int32_t>& ids) {
    if (ids.empty()) {
        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkNameGroupOwner,lstIDs is empty.");
        return false;
    }
    if (AllNetworkRightCheck(client)) {
        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkNameGroupOwner,batch,Current op user inGroup!");
        return true;
    }
    std::map<int32_t, AlarmNameGroupAttr_t> groups;
    if (getAllAlarmNameGroups(groups) != FM_OK) {
        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkNameGroupOwner,getAllAlarmNameGroups fail.");
        return false;
    }
    return OwnsAll(
        client, ids, groups,
        [](int32_t id) {
            FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkNameGroupOwner,can't find record[%ld]",
                    static_cast<long>(id));
        },
        [&](int32_t id) {
            FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::checkNameGroupOwner,User[%ld],can't operate record[%ld]",
                    static_cast<long>(client.userId), static_cast<long>(id));
        });
}

bool CAlmAttrOP::checkDBObjGroupOwner(const ClientOPInfo_t& client, const ObjectGroupAttr_t& group) {
    return checkObjGroupOwner(client, {group.groupId});
}

bool CAlmAttrOP::checkDBNameGroupOwner(const ClientOPInfo_t& client, const AlarmNameGroupAttr_t& group) {
    return checkNameGroupOwner(client, {group.groupId});
}

int CAlmAttrOP::setObjectGroupAttr(const ClientOPInfo_t& client, long opType, ObjectGroupAttr_t& group,
                                   int32_t& newId) {
    return GuardedOperation("CAlmAttrOP::setObjectGroupAttr", kSetObjThrow, [&] {
        CFMMutexGuard lock(kObjGroupLock);
        CObjGroupConfigMgr* store = CObjGroupConfigMgr::instance();
        switch (opType) {
            case OBJ_GROUP_ADD:
                return AuditedAdd(client, "Add_Object_Group_Attr", kSetObjThrow, newId,
                                  [&] { return store->addObjectGroupAttrs(client, group, newId); });
            case OBJ_GROUP_DEL:
                return AuditedChange(
                    client, "Del_Object_Group_Attr", kSetObjThrow, group.groupId,
                    [&] { return checkDBObjGroupOwner(client, group); },
                    [&] { return store->delObjectGroupAttrs(client, group); },
                    [&] {
                        FMTRACE(TRACE_ERROR,
                                "CAlmAttrOP::setObjectGroupAttr,user[%ld] no delete right for "
                                "ruleid:[%d],owner:[%ld]",
                                static_cast<long>(client.userId), group.groupId,
                                static_cast<long>(group.owner));
                    });
            case OBJ_GROUP_UPDATE:
                // A refused update of an object group leaves no trace of its own.
                return AuditedChange(
                    client, "Update_Object_Group_Attr", kSetObjThrow, group.groupId,
                    [&] { return checkDBObjGroupOwner(client, group); },
                    [&] { return store->updateObjectGroupAttrs(client, group); }, [] {});
            default:
                FMTRACE(TRACE_ERROR, "CAlmAttrOP::setObjectGroupAttr, error opertype:%d",
                        static_cast<int>(opType));
                return static_cast<int>(FM_FAIL);
        }
    });
}

int CAlmAttrOP::batchDelObjectGroupAttr(const ClientOPInfo_t& client, std::list<int32_t>& ids) {
    return GuardedOperation(
        "CAlmAttrOP::batchDelObjectGroupAttr", "CAlmAttrOP::batchDelObjectGroupAttr, throw some exception!",
        [&] {
            CFMMutexGuard lock(kObjGroupLock);
            return AuditedBatchDelete(
                client, "Del_Object_Group_Attr", ids, [&] { return checkObjGroupOwner(client, ids); },
                [&](uint32_t& deleted) {
                    return CObjGroupConfigMgr::instance()->batchDelGroupAttrs(client, ids, deleted);
                },
                [] { FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::batchDelObjectGroupAttr,no delete right"); });
        });
}

int CAlmAttrOP::queryObjectGroupAttrs(const ClientOPInfo_t& client, const std::list<int32_t>& ids,
                                      std::map<int32_t, ObjectGroupAttr_t>& groups) {
    return GuardedCall("CAlmAttrOP::queryObjectGroupAttrs, throw some exception!", [&] {
        CFMMutexGuard lock(kObjGroupLock);
        return static_cast<int>(CObjGroupConfigMgr::instance()->queryObjectGroupAttrs(client, ids, groups));
    });
}

int CAlmAttrOP::setSingleAlarmNameGroupAttr(const ClientOPInfo_t& client, long opType,
                                            AlarmNameGroupAttr_t& group, int32_t& newId) {
    return GuardedOperation("CAlmAttrOP::setSingleAlarmNameGroupAttr", kSetNameThrow, [&] {
        CFMMutexGuard lock(kNameGroupLock);
        CNameGroupConfigMgr* store = CNameGroupConfigMgr::instance();
        switch (opType) {
            case NAME_GROUP_ADD:
                return AuditedAdd(client, "Add_Name_Group_Attr", kSetNameThrow, newId, [&] {
                    return store->addSingleNameGroupAttr(client, group, newId, kSingleNameGroup);
                });
            case NAME_GROUP_DEL:
                return AuditedChange(
                    client, "Del_Name_Group_Attr", kSetNameThrow, group.groupId,
                    [&] { return checkDBNameGroupOwner(client, group); },
                    [&] { return store->delSingleNameGroupAttr(client, group, kSingleNameGroup); },
                    [&] {
                        FMTRACE(TRACE_PROGRESS,
                                "CAlmAttrOP::setSingleAlarmNameGroupAttr,user[%ld] no delete right",
                                static_cast<long>(client.userId));
                    });
            case NAME_GROUP_UPDATE:
                return AuditedChange(
                    client, "Update_Name_Group_Attr", kSetNameThrow, group.groupId,
                    [&] { return checkDBNameGroupOwner(client, group); },
                    [&] { return store->updateSingleNameGroupAttr(client, group, kSingleNameGroup); },
                    [&] {
                        FMTRACE(TRACE_PROGRESS,
                                "CAlmAttrOP::setSingleAlarmNameGroupAttr,user[%ld] no update right",
                                static_cast<long>(client.userId));
                    });
            default:
                FMTRACE(TRACE_ERROR, "CAlmAttrOP::setSingleAlarmNameGroupAttr, error opertype:%d",
                        static_cast<int>(opType));
                return static_cast<int>(FM_FAIL);
        }
    });
}

int CAlmAttrOP::setAlarmNameGroupAttrs(const ClientOPInfo_t& client, long opType,
                                       std::list<AlarmNameGroupAttr_t>& groups) {
    return GuardedOperation(
        "CAlmAttrOP::setAlarmNameGroupAttrs", "CAlmAttrOP::setAlarmNameGroupAttrs, throw some exception!",
        [&] {
            CFMMutexGuard lock(kNameGroupLock);
            CNameGroupConfigMgr* store = CNameGroupConfigMgr::instance();
            // Deleting or changing listed groups follows the owner rule of the single changes; an
            // empty list goes to the store unchecked.
            auto owned = [&] { return groups.empty() || checkNameGroupOwner(client, IdsOf(groups)); };
            switch (opType) {
                case NAME_GROUP_ADD:
                    return static_cast<int>(store->addNameGroupAttrs(client, groups));
                case NAME_GROUP_DEL:
                    if (!owned()) {
                        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::setAlarmNameGroupAttrs,no delete right");
                        return static_cast<int>(FM_FAIL);
                    }
                    return static_cast<int>(store->delNameGroupAttrs(client, groups));
                case NAME_GROUP_UPDATE:
                    if (!owned()) {
                        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::setAlarmNameGroupAttrs,no update right");
                        return static_cast<int>(FM_FAIL);
                    }
                    return static_cast<int>(store->updateNameGroupAttrs(client, groups));
                default:
                    FMTRACE(TRACE_ERROR, "CAlmAttrOP::setAlarmNameGroupAttrs, error opertype:%d",
                            static_cast<int>(opType));
                    return static_cast<int>(FM_FAIL);
            }
        });
}

long CAlmAttrOP::getAllAlarmNameGroups(std::map<int32_t, AlarmNameGroupAttr_t>& groups) {
    return GuardedCall("CAlmAttrOP::getAllAlarmNameGroups, throw some exception!", [&] {
        CFMMutexGuard lock(kNameGroupLock);
        return static_cast<int>(CNameGroupConfigMgr::instance()->getAllAlarmNameGroups(groups));
    });
}

int CAlmAttrOP::batchDelNameGroupAttr(const ClientOPInfo_t& client, std::list<int32_t>& ids) {
    return GuardedOperation(
        "CAlmAttrOP::batchDelNameGroupAttr", "CAlmAttrOP::batchDelNameGroupAttr, throw some exception!", [&] {
            CFMMutexGuard lock(kNameGroupLock);
            return AuditedBatchDelete(
                client, "Del_Name_Group_Attr", ids, [&] { return checkNameGroupOwner(client, ids); },
                [&](uint32_t& deleted) {
                    return CNameGroupConfigMgr::instance()->batchDelGroupAttrs(client, ids, deleted);
                },
                [] { FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::batchDelNameGroupAttr,no delete right"); });
        });
}

}  // namespace Norvfm
