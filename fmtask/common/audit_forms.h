// The audit and rights forms every operation uses: the record body, the audit scope, the single
// record, the right check that comes first, batch membership, the system audit and the MO rights.
// The client's security token goes only into the host's audit and rights calls, never into a text.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "audit_client/comm_audit_info.h"
#include "fm_common/client_op_info.h"
#include "fm_common/fm_audit_info.h"
#include "fm_common/mo_audit_base.h"

namespace Norvfm {

// Audit source of every record of the alarm service.
extern const char* const FM_AUDIT_SOURCE;

// A record body for the operation key: its description from "/fmAuditInfo/OperationTypeList/<key>"
// (item "OperationViewDesc") and its target from "/log/data/" (item "targetobject"), both widened.
std::unique_ptr<CommAuditInfo> MakeAuditBody(const SecurityToken& token, const std::string& key);

// The usual detail: the request's first id as decimal text, or empty.
std::wstring AuditDetail(const std::list<int32_t>& ids);

// An audit scope opened before the work and written when it ends. A scope that ends without
// setResult (an exception unwound it) records FM_EXCEPTION with every item failed, never success.
class CAuditScope {
  public:
    CAuditScope(uint32_t itemCount, int32_t kind, const std::wstring& detail, const std::string& key,
                const SecurityToken& token);
    ~CAuditScope();
    CAuditScope(const CAuditScope&) = delete;
    CAuditScope& operator=(const CAuditScope&) = delete;

    void setResult(int32_t result, uint32_t failedCount);
    void setDetail(const std::wstring& detail);

  private:
    uint32_t m_itemCount;
    bool m_resultSet = false;
    tagFMAuditInfo m_info;
};

// One record after the work.
void AuditSingle(int32_t result, int32_t kind, const std::wstring& detail, const std::string& key,
                 const SecurityToken& token);

// The right check that comes before any work: FM_OK allows; any other code (the host has audited
// the refusal) is the operation's result, unchanged.
int32_t CheckRightFirst(const std::string& key, const SecurityToken& token);

// True when the request belongs to an audited batch of the session; it then reports with
// AuditBatchMember instead of a record of its own.
bool InAuditedBatch(int32_t sessionId);
void AuditBatchMember(int32_t sessionId, int32_t result, uint32_t count, uint32_t failedCount,
                      const std::wstring& detail);

// The system's own audit (key 20002).
void AuditSystem(int32_t result, uint32_t itemCount);

// MO rights: whether MO auditing is on, the host's MO-audit object, and the client check over NEs.
bool IsMOAudit();
CMOAuditBase* MOAudit();
int32_t CheckUserMORight(const ClientOPInfo_t& client, const std::list<std::string>& nes, bool flag);

}  // namespace Norvfm
