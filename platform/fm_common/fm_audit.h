// Rights checks and audit records. The stand-in keeps every audit record it is given, in order,
// for tests (AuditRecord); rights come from the security stand-in (host::CUserSecurity), which a
// test configures to refuse.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SMCommon.hh"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class CommAuditInfo;

// One audit record as the stand-in keeps it. The user comes from the body (resolved from the
// token); no record holds a token.
struct FMHOST_API AuditRecord {
    // "scope" (tagFMAuditInfo), "single" (handleSingleAudit), "right" (a refused right check),
    // "system" (handleSysAudit).
    std::string form;
    std::string key;  // operation key of a scope or a right check
    int32_t kind = 0;
    std::wstring detail;
    uint32_t itemCount = 0;
    int32_t result = 0;
    uint32_t failedCount = 0;
    bool resultSet = false;  // false: a scope that ended without setResult
    std::string user;
    std::wstring description;
    std::wstring target;
    std::string source;
    int32_t sysKey = 0;   // the system audit's key
    int32_t sysLast = 0;  // the system audit's last argument
};

class FMHOST_API CFMAudit {
  public:
    virtual ~CFMAudit();
    FMHOST_SERVICE(CFMAudit, Instance);

    // FM_OK when the token's user holds the right of the operation key; otherwise the refusal code,
    // and the refusal is audited here (form "right").
    virtual int32_t RightCheckAndFailAudit(const std::string& key, const SMCommon::SecurityToken& token);
    // One record after the work.
    virtual void handleSingleAudit(int32_t result, int32_t kind, const std::wstring& detail,
                                   const CommAuditInfo& body, const std::string& extra, int32_t count);
    // The system's own audit (the periodic auto-confirm).
    virtual void handleSysAudit(int32_t result, uint32_t itemCount, int32_t failedCount, int32_t key,
                                int32_t last);
    // Keeps a finished record; the scope (tagFMAuditInfo) writes its record through it.
    virtual void writeRecord(const AuditRecord& record);

    // --- stand-in control (tests, example host) ---
    std::vector<AuditRecord> Records() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<AuditRecord> m_records;
};

// The record fields a body gives.
FMHOST_API void FillFromBody(AuditRecord& record, const CommAuditInfo& body);

}  // namespace Norvfm
