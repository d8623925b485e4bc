/*
 * Turns an operation's outcome into the host's audit records and passes rights questions on to the
 * host's managers. The audit scope and the single record build their body through MakeAuditBody
 * from the operation key and token, while batch members and the system audit go to their manager
 * without one.
 */
#include "common/audit_forms.h"

#include "common_client/norv_msg.h"
#include "fm_common/batch_oper_audit_mgr.h"
#include "fm_common/fm_audit.h"
#include "fm_common/mo_audit_mgr.h"
#include "fm_common/string_convert.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {
constexpr int32_t kBatchAuditKind = 1;
constexpr int32_t kSystemAuditKey = 20002;
}  // namespace

// The header's extern declaration gives this const pointer external linkage; without it the name
// would be local to this file.
const char* const FM_AUDIT_SOURCE = "tazo_audit";

std::unique_ptr<CommAuditInfo> MakeAuditBody(const SecurityToken& token, const std::string& key) {
    const std::string description =
        NorvMsg::getMsg("/fmAuditInfo/OperationTypeList/" + key, "OperationViewDesc");
    const std::string target = NorvMsg::getMsg("/log/data/", "targetobject");
    return std::unique_ptr<CommAuditInfo>(new CommAuditInfo(token, StringToWstring(description), L"",
                                                            StringToWstring(target), FM_AUDIT_SOURCE, 0, 0));
}

// Only the first id is used, so {7, 9} gives "7"; the empty test comes first because front() needs
// an element.
std::wstring AuditDetail(const std::list<int32_t>& ids) {
    return ids.empty() ? std::wstring() : std::to_wstring(ids.front());
}

// release() ends the unique_ptr's ownership, so m_info receives a body that nothing here frees
// afterwards.
CAuditScope::CAuditScope(uint32_t itemCount, int32_t kind, const std::wstring& detail, const std::string& key,
                         const SecurityToken& token)
    : m_itemCount(itemCount), m_info(itemCount, kind, detail, key, MakeAuditBody(token, key).release()) {}

// Members are destroyed after this body runs, so m_info still gets the failure result before its
// own destructor.
CAuditScope::~CAuditScope() {
    if (!m_resultSet) m_info.setResult(FM_EXCEPTION, m_itemCount);
}

// The flag is set last: if the host's call throws, the destructor still records the failure.
void CAuditScope::setResult(int32_t result, uint32_t failedCount) {
    m_info.setResult(result, failedCount);
    m_resultSet = true;
}

void CAuditScope::setDetail(const std::wstring& detail) {
    m_info.setDetail(detail);
}

// Unlike the scope's, this body stays owned here and is freed on return, even when the host's call
// throws.
void AuditSingle(int32_t result, int32_t kind, const std::wstring& detail, const std::string& key,
                 const SecurityToken& token) {
    std::unique_ptr<CommAuditInfo> body = MakeAuditBody(token, key);
    CFMAudit::Instance()->handleSingleAudit(result, kind, detail, *body, "", 1);
}

int32_t CheckRightFirst(const std::string& key, const SecurityToken& token) {
    return CFMAudit::Instance()->RightCheckAndFailAudit(key, token);
}

bool InAuditedBatch(int32_t sessionId) {
    return CBatchOperAuditMgr::Instance()->flushAuditInfo(sessionId, kBatchAuditKind) == FM_OK;
}

void AuditBatchMember(int32_t sessionId, int32_t result, uint32_t count, uint32_t failedCount,
                      const std::wstring& detail) {
    CBatchOperAuditMgr::Instance()->setOperateAuditInfo(sessionId, kBatchAuditKind, result, count,
                                                        failedCount, detail, "");
}

void AuditSystem(int32_t result, uint32_t itemCount) {
    CFMAudit::Instance()->handleSysAudit(result, itemCount, 0, kSystemAuditKey, 0);
}

bool IsMOAudit() {
    return CMOAuditMgr::instance()->isMOAudit();
}

CMOAuditBase* MOAudit() {
    return CMOAuditMgr::instance()->getMoAudit();
}

int32_t CheckUserMORight(const ClientOPInfo_t& client, const std::list<std::string>& nes, bool flag) {
    return CMOAuditBase::CheckUserMORight(client, false, nes, flag, true);
}

}  // namespace Norvfm
