// The alarm service's calls into the security manager: the service's own security token, and whether
// a client's user is in the super-user group (the users a test or the example host puts in it; a
// token's user is resolved through the security stand-in).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "SMCommon.hh"
#include "fmhost_export.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFMCallSMImpl {
  public:
    virtual ~CFMCallSMImpl();
    FMHOST_SERVICE(CFMCallSMImpl, instance);

    // FM_OK and a token of the service's own user; on failure the token is left as it was.
    virtual int32_t getServiceToken(SMCommon::SecurityToken& token);
    // FM_OK exactly when the token's user is in the super-user group; FM_FAIL otherwise.
    virtual int32_t isInSuperUserGroup(const SMCommon::SecurityToken& token);

    // --- stand-in control (tests, example host) ---
    void SetServiceUser(const std::string& user);
    // The code getServiceToken answers from now on; FM_OK issues tokens again.
    void SetServiceTokenResult(int32_t result);
    static constexpr const char* kDefaultServiceUser = "fm_service";
    void AddSuperUser(const std::string& user);
    // How often isInSuperUserGroup was asked.
    long SuperUserChecks() const { return m_superUserChecks.load(); }

  private:
    std::mutex m_mutex;
    std::string m_serviceUser = kDefaultServiceUser;
    int32_t m_result = FM_OK;
    std::set<std::string> m_superUsers;
    std::atomic<long> m_superUserChecks{0};
};

}  // namespace Norvfm
