// The security manager as the stand-in sees it: which user holds a security token, which operation
// rights a user lacks, which managed objects a user may not touch. Tokens are opaque random bytes;
// every stand-in service that is given a token resolves it here to the user and keeps only that.
// By default a known user holds every right on every object; an unknown token holds none.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "SMCommon.hh"
#include "fmhost_export.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace Norvfm {
namespace host {

class FMHOST_API CUserSecurity {
  public:
    virtual ~CUserSecurity();
    FMHOST_SERVICE(CUserSecurity, instance);

    // A fresh token for the user.
    SMCommon::SecurityToken IssueToken(const std::string& user);
    // True and the user when the token was issued.
    bool UserOf(const SMCommon::SecurityToken& token, std::string& user) const;

    // FM_OK when the token's user holds the right of the operation key, else the refusal code.
    int32_t OperationRight(const SMCommon::SecurityToken& token, const std::string& key) const;
    // True when the token's user may touch the object.
    bool ObjectRight(const SMCommon::SecurityToken& token, const std::string& object) const;
    bool ObjectRightOfUser(const std::string& user, const std::string& object) const;

    // Test configuration.
    void RefuseOperation(const std::string& user, const std::string& key, int32_t code);
    void DenyObject(const std::string& user, const std::string& object);
    // The code refused to a token no user holds.
    static constexpr int32_t UNKNOWN_TOKEN_CODE = FM_NO_MO_RIGHT;

  private:
    static std::string KeyOf(const SMCommon::SecurityToken& token);

    mutable std::mutex m_mutex;
    uint64_t m_issued = 0;
    std::map<std::string, std::string> m_users;  // token bytes -> user
    std::map<std::pair<std::string, std::string>, int32_t> m_refused;
    std::set<std::pair<std::string, std::string>> m_deniedObjects;
};

}  // namespace host
}  // namespace Norvfm
