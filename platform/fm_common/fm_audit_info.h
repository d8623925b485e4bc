// An audit scope: opened before the work with the item count, kind, detail, operation key and the
// record body (which the scope owns), given the outcome with setResult, and written when the scope
// ends. A scope that ends without setResult is written as it stands (resultSet false).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class CommAuditInfo;

class FMHOST_API tagFMAuditInfo {
  public:
    tagFMAuditInfo(uint32_t itemCount, int32_t kind, const std::wstring& detail, const std::string& key,
                   CommAuditInfo* body);
    ~tagFMAuditInfo();
    tagFMAuditInfo(const tagFMAuditInfo&) = delete;
    tagFMAuditInfo& operator=(const tagFMAuditInfo&) = delete;

    void setResult(int32_t result, uint32_t failedCount);
    // Replaces the detail given when the scope opened (known only once the work is done).
    void setDetail(const std::wstring& detail);

  private:
    uint32_t m_itemCount;
    int32_t m_kind;
    std::wstring m_detail;
    std::string m_key;
    std::unique_ptr<CommAuditInfo> m_body;
    bool m_resultSet = false;
    int32_t m_result = 0;
    uint32_t m_failedCount = 0;
};

}  // namespace Norvfm
