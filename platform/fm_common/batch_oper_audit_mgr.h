// Batch audits: while a client runs an audited batch, the single requests of the batch report
// their outcomes into the batch's audit instead of writing records of their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// One request's outcome as the batch audit keeps it.
struct FMHOST_API BatchAuditEntry {
    int32_t result = 0;
    uint32_t count = 0;
    uint32_t failedCount = 0;
    std::wstring detail;
};

class FMHOST_API CBatchOperAuditMgr {
  public:
    virtual ~CBatchOperAuditMgr();
    FMHOST_SERVICE(CBatchOperAuditMgr, Instance);

    // FM_OK when a batch audit of that kind is being collected for the session, else FM_FAIL.
    virtual int32_t flushAuditInfo(int32_t sessionId, int32_t kind);
    // Adds the request's outcome to the session's batch audit of that kind (ignored when none).
    virtual void setOperateAuditInfo(int32_t sessionId, int32_t kind, int32_t result, uint32_t count,
                                     uint32_t failedCount, const std::wstring& detail,
                                     const std::string& extra);

    // --- stand-in control (tests, example host) ---
    // State: the host (or a test) opens a batch audit for a session.
    void BeginBatch(int32_t sessionId, int32_t kind);
    std::vector<BatchAuditEntry> Entries(int32_t sessionId, int32_t kind) const;

  private:
    mutable std::mutex m_mutex;
    std::map<std::pair<int32_t, int32_t>, std::vector<BatchAuditEntry>> m_batches;
};

}  // namespace Norvfm
