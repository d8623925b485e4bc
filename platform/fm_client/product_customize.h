// FDN and oid conversion of the product customisation module.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API ProductCustomizeModuleManager {
  public:
    virtual ~ProductCustomizeModuleManager();
    FMHOST_SERVICE(ProductCustomizeModuleManager, instance);

    // FM_OK and the FDN of a known oid; FM_FAIL and an empty FDN otherwise.
    virtual int32_t oid2Fdn(const std::string& oid, std::string& fdn);
    // FM_OK and the oid of a known FDN; FM_FAIL and an empty oid otherwise.
    virtual int32_t fdn2Oid(const std::string& fdn, std::string& oid);

    // --- stand-in control (tests, example host) ---
    // Mapping, written by the host or a test.
    void SetMapping(const std::string& oid, const std::string& fdn);

  private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_fdnByOid;
    std::map<std::string, std::string> m_oidByFdn;
};

}  // namespace Norvfm
