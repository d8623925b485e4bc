#include "fm_common/fm_audit_info.h"

#include "audit_client/comm_audit_info.h"
#include "fm_common/fm_audit.h"

namespace Norvfm {

tagFMAuditInfo::tagFMAuditInfo(uint32_t itemCount, int32_t kind, const std::wstring& detail,
                               const std::string& key, CommAuditInfo* body)
    : m_itemCount(itemCount), m_kind(kind), m_body(body) {
    // The body is owned from here on, also when a copy below throws.
    m_detail = detail;
    m_key = key;
}

tagFMAuditInfo::~tagFMAuditInfo() {
    try {
        AuditRecord record;
        record.form = "scope";
        record.key = m_key;
        record.kind = m_kind;
        record.detail = m_detail;
        record.itemCount = m_itemCount;
        record.result = m_result;
        record.failedCount = m_failedCount;
        record.resultSet = m_resultSet;
        if (m_body) FillFromBody(record, *m_body);
        CFMAudit::Instance()->writeRecord(record);
    } catch (...) {
        // A destructor must not throw; the record is lost.
    }
}

void tagFMAuditInfo::setResult(int32_t result, uint32_t failedCount) {
    m_result = result;
    m_failedCount = failedCount;
    m_resultSet = true;
}

void tagFMAuditInfo::setDetail(const std::wstring& detail) {
    m_detail = detail;
}

}  // namespace Norvfm
