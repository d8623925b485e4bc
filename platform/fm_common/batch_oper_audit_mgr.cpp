#include "fm_common/batch_oper_audit_mgr.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CBatchOperAuditMgr, Instance)

CBatchOperAuditMgr::~CBatchOperAuditMgr() = default;

int32_t CBatchOperAuditMgr::flushAuditInfo(int32_t sessionId, int32_t kind) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_batches.count(std::make_pair(sessionId, kind)) ? FM_OK : FM_FAIL;
}

void CBatchOperAuditMgr::setOperateAuditInfo(int32_t sessionId, int32_t kind, int32_t result, uint32_t count,
                                             uint32_t failedCount, const std::wstring& detail,
                                             const std::string&) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_batches.find(std::make_pair(sessionId, kind));
    if (it == m_batches.end()) return;
    it->second.push_back(BatchAuditEntry{result, count, failedCount, detail});
}

void CBatchOperAuditMgr::BeginBatch(int32_t sessionId, int32_t kind) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_batches[std::make_pair(sessionId, kind)];
}

std::vector<BatchAuditEntry> CBatchOperAuditMgr::Entries(int32_t sessionId, int32_t kind) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_batches.find(std::make_pair(sessionId, kind));
    return it == m_batches.end() ? std::vector<BatchAuditEntry>() : it->second;
}

}  // namespace Norvfm
