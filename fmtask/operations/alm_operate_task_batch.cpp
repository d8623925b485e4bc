// Client batches: a large operation on alarms arrives in pieces, which the host's batch buffer joins.
// On the piece that completes a batch the dispatcher checks the client's right for the operation,
// drops the ids on whose managed objects the user has no right (when MO auditing is on), runs the
// operation its type names on the rest, on the caller's thread, and leaves the result in the batch
// buffer for the client to fetch. The operation runs on a failure map of its own, merged into the
// caller's afterwards, so nothing it files can disturb the filter's refusals.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "common/audit_forms.h"
#include "common/fm_trace.h"
#include "fm_client/product_customize.h"
#include "fm_common/rec_string_map.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/mo_right_visitor.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/batch_operations.h"

namespace Norvfm {

namespace {

const char* const kClearKey = "Clear_Current_Active_Alm";
const char* const kConfirmKey = "Confirm_Current_Active_Alm";
const char* const kUnconfirmKey = "Unconfirm_Current_Active_Alm";
const char* const kCheckKey = "Alm_Check_If_Exist";
const char* const kLockKey = "Lock_Alarm_List";
const char* const kUnlockKey = "Unlock_Alarm_List";

// The clear modes: through the devices first, or directly in the store.
constexpr int kClearOnDevices = 0;
constexpr int kClearDirectly11 = 11;
constexpr int kClearDirectly12 = 12;

// At most this many NE names go into a text.
constexpr size_t kMaxNeNames = 20;

using Ids = std::list<int32_t>;

int ClearOnDevices(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids,
                   FailMap_t& map) {
    return task.clearAlarmLog(client, ids, map, kClearOnDevices, 0);
}
int Ack(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    return task.ackAlarmLog(client, ids, map, 0);
}
int UnAck(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    return task.unAckAlmLog(client, ids, map);
}
int CheckLog(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    return task.checkAlarmLog(client, ids, map);
}
int CheckList(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    return task.checkAlarmList(client, ids, map);
}
int Clear11(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    return task.clearAlarmLog(client, ids, map, kClearDirectly11, 0);
}
int Clear12(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    return task.clearAlarmLog(client, ids, map, kClearDirectly12, 0);
}
// The alarm-list lock is not part of this library yet: its types fail as a whole.
int ListLockMissing(const CAlmOperateTask&, const ClientOPInfo_t&, const Ids& ids, FailMap_t&) {
    FMTRACE(TRACE_ERROR, "CAlmOperateTask::batchOperateAlarm, alarm-list lock not available, ids:%d",
            static_cast<int>(ids.size()));
    return FM_FAIL;
}

}  // namespace

const std::array<BatchOperation_t, 12> kBatchOperations = {{
    {0, kClearKey, BatchLookup::BY_LOG_ID, FM_OK, ClearOnDevices},
    {1, kConfirmKey, BatchLookup::BY_LOG_ID, FM_OK, Ack},
    {2, kUnconfirmKey, BatchLookup::BY_LOG_ID, FM_OK, UnAck},
    {5, kCheckKey, BatchLookup::BY_LOG_ID, FM_OK, CheckLog},
    {7, kConfirmKey, BatchLookup::BY_LOG_ID, FM_CONFIRM_NO_ALARM, Ack},
    {8, kUnconfirmKey, BatchLookup::BY_LOG_ID, FM_UNCONFIRM_NO_ALARM, UnAck},
    {9, kClearKey, BatchLookup::BY_LOG_ID, FM_OK, ClearOnDevices},
    {10, kCheckKey, BatchLookup::BY_LOG_ID, FM_OK, CheckList},
    {11, kClearKey, BatchLookup::BY_LOG_ID, FM_OK, Clear11},
    {12, kClearKey, BatchLookup::BY_LOG_ID, FM_OK, Clear12},
    {13, kLockKey, BatchLookup::BY_LIST_ID, FM_OK, ListLockMissing},
    {14, kUnlockKey, BatchLookup::BY_LIST_ID, FM_OK, ListLockMissing},
}};

const BatchOperation_t* FindBatchOperation(int type) {
    for (const BatchOperation_t& operation : kBatchOperations)
        if (operation.type == type) return &operation;
    return nullptr;
}

int CAlmOperateTask::getAccID(int type, std::string& key) const {
    const BatchOperation_t* operation = FindBatchOperation(type);
    if (!operation) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getAccID, operate type:%d error!", type);
        return FM_PARA_ERROR;
    }
    key = operation->key;
    return FM_OK;
}

void CAlmOperateTask::filterByMORight(bool byListId, std::list<int32_t>& ids, const std::string& key,
                                      const SecurityToken& token, FailMap_t& failMap) const {
    MORightVisitor visitor(byListId);
    CurAlmMgr* store = CurAlmMgr::instance("tbl_cur_alm");
    if (byListId)
        store->visitCurrentAlarmByListId(ids, visitor);
    else
        store->visitCurrentAlarmByLogId(ids, visitor);
    CMOAuditBase* audit = MOAudit();
    if (!audit) FMTRACE(TRACE_ERROR, "CAlmOperateTask::filterByMORight, no MO audit object, all refused");
    auto mayOperate = [&](const MORightEntry_t& entry) {
        return audit && audit->checkAlarmEntryRight(entry, key, token);
    };

    // Every visited id once, in first-visit order, with its verdict. A log id stands for one alarm
    // and is decided by it each time it is visited; a list id is allowed only when every alarm of it
    // is, and is decided once for the list.
    const std::vector<MORightEntry_t>& entries = visitor.getEntries();
    std::vector<int32_t> order;
    std::vector<bool> allowed;
    std::unordered_map<int32_t, size_t> listSlot;
    order.reserve(entries.size());
    allowed.reserve(entries.size());
    for (const MORightEntry_t& entry : entries) {
        if (byListId) {
            auto found = listSlot.emplace(entry.id, order.size());
            if (!found.second) {
                const size_t slot = found.first->second;
                if (allowed[slot]) allowed[slot] = mayOperate(entry);  // a refused list stays refused
                continue;
            }
        }
        order.push_back(entry.id);
        allowed.push_back(mayOperate(entry));
    }

    ids.clear();
    for (size_t i = 0; i < order.size(); ++i) {
        if (allowed[i])
            ids.push_back(order[i]);
        else
            addFailedId(failMap, order[i], FM_NO_MO_RIGHT);
    }
}

void CAlmOperateTask::AddNeName2String(std::string& text, const std::list<std::string>& oids) const {
    CRecStringMap* names = CRecStringMap::Instance();
    size_t taken = 0;
    for (const std::string& oid : oids) {
        if (taken++ == kMaxNeNames) break;
        std::string name = names->getnefdnOIDName(oid);
        if (name.empty() || name == " ") {
            name.clear();
            ProductCustomizeModuleManager::instance()->oid2Fdn(oid, name);
        }
        text += name;
        text += "  ";
    }
    if (oids.size() > kMaxNeNames) text += " ...";
}

}  // namespace Norvfm
