#include "audit_client/comm_audit_info.h"

#include "sm_client/user_security.h"

namespace Norvfm {

CommAuditInfo::CommAuditInfo(const SMCommon::SecurityToken& token, const std::wstring& description,
                             const std::wstring& extraInfo, const std::wstring& target,
                             const std::string& source, int32_t param1, int32_t param2)
    : m_description(description),
      m_extraInfo(extraInfo),
      m_target(target),
      m_source(source),
      m_param1(param1),
      m_param2(param2) {
    host::CUserSecurity::instance()->UserOf(token, m_user);
}

CommAuditInfo::~CommAuditInfo() = default;

}  // namespace Norvfm
