#include "fm_common/fm_audit.h"

#include "audit_client/comm_audit_info.h"
#include "fmtask/result_codes.h"
#include "sm_client/user_security.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMAudit, Instance)

CFMAudit::~CFMAudit() = default;

void FillFromBody(AuditRecord& record, const CommAuditInfo& body) {
    record.user = body.user();
    record.description = body.description();
    record.target = body.target();
    record.source = body.source();
}

int32_t CFMAudit::RightCheckAndFailAudit(const std::string& key, const SMCommon::SecurityToken& token) {
    const int32_t right = host::CUserSecurity::instance()->OperationRight(token, key);
    if (right == FM_OK) return FM_OK;
    AuditRecord record;
    record.form = "right";
    record.key = key;
    record.result = right;
    record.resultSet = true;
    host::CUserSecurity::instance()->UserOf(token, record.user);
    writeRecord(record);
    return right;
}

void CFMAudit::handleSingleAudit(int32_t result, int32_t kind, const std::wstring& detail,
                                 const CommAuditInfo& body, const std::string&, int32_t count) {
    AuditRecord record;
    record.form = "single";
    record.kind = kind;
    record.detail = detail;
    record.itemCount = static_cast<uint32_t>(count);
    record.result = result;
    record.resultSet = true;
    FillFromBody(record, body);
    writeRecord(record);
}

void CFMAudit::handleSysAudit(int32_t result, uint32_t itemCount, int32_t failedCount, int32_t key,
                              int32_t last) {
    AuditRecord record;
    record.form = "system";
    record.itemCount = itemCount;
    record.failedCount = static_cast<uint32_t>(failedCount);
    record.sysLast = last;
    record.result = result;
    record.resultSet = true;
    record.sysKey = key;
    writeRecord(record);
}

void CFMAudit::writeRecord(const AuditRecord& record) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_records.push_back(record);
}

std::vector<AuditRecord> CFMAudit::Records() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_records;
}

}  // namespace Norvfm
