// The body of an audit record: who asked (from the client's security token), the operation's
// description, the target and the audit source. The token itself is not kept: the body holds the
// user the token belongs to, so no audit text can carry the credential.
#pragma once

#include <cstdint>
#include <string>

#include "SMCommon.hh"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CommAuditInfo {
  public:
    CommAuditInfo(const SMCommon::SecurityToken& token, const std::wstring& description,
                  const std::wstring& extraInfo, const std::wstring& target, const std::string& source,
                  int32_t param1, int32_t param2);
    virtual ~CommAuditInfo();

    // The token's user; empty for a token no user holds.
    const std::string& user() const { return m_user; }
    const std::wstring& description() const { return m_description; }
    const std::wstring& extraInfo() const { return m_extraInfo; }
    const std::wstring& target() const { return m_target; }
    const std::string& source() const { return m_source; }
    int32_t param1() const { return m_param1; }
    int32_t param2() const { return m_param2; }

  private:
    std::string m_user;
    std::wstring m_description;
    std::wstring m_extraInfo;
    std::wstring m_target;
    std::string m_source;
    int32_t m_param1;
    int32_t m_param2;
};

}  // namespace Norvfm
