// The alarm service's calls into the security manager: the service's own security token.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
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

    // --- stand-in control (tests, example host) ---
    void SetServiceUser(const std::string& user);
    // The code getServiceToken answers from now on; FM_OK issues tokens again.
    void SetServiceTokenResult(int32_t result);
    static constexpr const char* kDefaultServiceUser = "fm_service";

  private:
    std::mutex m_mutex;
    std::string m_serviceUser = kDefaultServiceUser;
    int32_t m_result = FM_OK;
};

}  // namespace Norvfm
