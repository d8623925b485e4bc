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
#include "fm_business/tc_buff_mgr.h"
#include "fm_client/product_customize.h"
#include "fm_common/err_csn_num.h"
#include "fm_common/rec_string_map.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/mo_right_visitor.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/batch_operations.h"
#include "operations/own_failure.h"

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
// The lock's count is the caller's to give; it is neither read nor changed.
int LockLists(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    unsigned int count = 0;
    return task.lockAlmList(client, ids, map, count);
}
int UnlockLists(const CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& ids, FailMap_t& map) {
    unsigned int count = 0;
    return task.unlockAlmList(client, ids, map, count);
}

// Runs the operation on a failure map of its own, merged into the caller's afterwards. A failure
// that files no id is filed for every id, so the success count never takes them for done.
int RunOperation(const CAlmOperateTask& task, const BatchOperation_t& operation, const ClientOPInfo_t& client,
                 const Ids& ids, FailMap_t& failMap) {
    FailMap_t own;
    bool filedForAll = false;
    const int result =
        WithOwnFailure(ids, own, filedForAll, [&] { return operation.run(task, client, ids, own); });
    mergeFailMap(own, failMap);
    return result;
}

// The ids of the batch less those the failure map holds, never below 0 (a map filled before may hold
// more ids than the batch).
uint32_t SuccessCount(int32_t batchSize, const FailMap_t& failMap) {
    return static_cast<uint32_t>(std::max(0, batchSize - getErrCsnNum(failMap)));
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
    {13, kLockKey, BatchLookup::BY_LIST_ID, FM_OK, LockLists},
    {14, kUnlockKey, BatchLookup::BY_LIST_ID, FM_OK, UnlockLists},
}};

const BatchOperation_t* FindBatchOperation(int type) {
    for (const BatchOperation_t& operation : kBatchOperations)
        if (operation.type == type) return &operation;
    return nullptr;
}

int CAlmOperateTask::batchOperateAlarm(const ClientOPInfo_t& client, int32_t batchId, int type,
                                       FailMap_t& failMap, const std::string& batchText) const {
    FuncTraceWrapper scope("CAlmOperateTask::batchOperateAlarm");
    CTCBuffMgr* buffer = nullptr;
    const int32_t session = client.clientId;
    bool joined = false;  // the pieces are joined: the client waits for the batch's result
    try {
        buffer = CTCBuffMgr::Instance();
        Ids ids;
        const int32_t piece = buffer->BuffMgr(batchId, session, ids, batchText);
        if (piece == FM_BATCH_CONTINUE) {
            buffer->SetOperateRst(batchId, session, FM_BATCH_CONTINUE, failMap, 0, batchText);
            return FM_OK;
        }
        if (piece != FM_OK) return piece;
        joined = true;

        std::string key;
        const int accId = getAccID(type, key);
        if (accId != FM_OK) return accId;
        const BatchOperation_t& operation = *FindBatchOperation(type);
        const auto batchSize = static_cast<int32_t>(ids.size());

        // The batch path is open to any session: the client needs the operation's right, as the
        // single requests do. The host audits a refusal.
        const int32_t right = CheckRightFirst(key, client.token);
        if (right != FM_OK) {
            FMTRACE(TRACE_WARNING, "CAlmOperateTask::batchOperateAlarm, client %s has no right, type:%d",
                    client.clientName.c_str(), type);
            FileEachOnce(ids, right, failMap);
            buffer->SetOperateRst(batchId, session, right, failMap, 0, batchText);
            return right;
        }

        if (IsMOAudit())
            filterByMORight(operation.lookup == BatchLookup::BY_LIST_ID, ids, key, client.token, failMap);
        const auto remaining = static_cast<int32_t>(ids.size());
        int result = FM_OK;
        bool cut = false;
        if (batchSize > 0 && remaining == 0) {
            getBatchResult(failMap, batchSize, result);
            if (result == FM_NO_MO_RIGHT)
                FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::batchOperateAlarm NE has no right!");
        } else if (remaining < batchSize) {
            cut = true;
        }
        if (remaining > 0) result = RunOperation(*this, operation, client, ids, failMap);

        const uint32_t success = SuccessCount(batchSize, failMap);
        if (cut && result == FM_OK) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::batchOperateAlarm, return FM_HOK!");
            result = FM_HOK;
        }
        if (batchSize == 0) result = operation.emptyResult;
        FMTRACE(
            TRACE_PROGRESS,
            "CAlmOperateTask::batchOperateAlarm:lRetVal:%d, uiOriginalCount:%d,uiSucNum:%d, uiFailedNum:%d ",
            result, batchSize, static_cast<int>(success), getErrCsnNum(failMap));
        buffer->SetOperateRst(batchId, session, result, failMap, success, batchText);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::batchOperateAlarm, throw some exception!");
        if (joined)
            StoreThrownBatchResult("CAlmOperateTask::batchOperateAlarm", buffer, batchId, session, failMap,
                                   batchText);
        return FM_EXCEPTION;
    }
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
    CurAlmMgr* store = CurAlmMgr::instance(CUR_ALM_TABLE);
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
