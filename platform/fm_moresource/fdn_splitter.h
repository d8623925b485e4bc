// The character between the parts of an FDN ("NE=1,Board=2").
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFDNSplitter {
  public:
    virtual ~CFDNSplitter();
    FMHOST_SERVICE(CFDNSplitter, instance);

    virtual char getSplitter();

    // --- stand-in control (tests, example host) ---
    void setSplitter(char splitter) { m_splitter = splitter; }

  private:
    std::atomic<char> m_splitter{','};
};

namespace host {

// True when the FDN is the parent itself or continues after it with the splitter ("NE=1" holds
// "NE=1,Board=2", not "NE=10"). An empty parent holds nothing.
FMHOST_API bool FdnLiesUnder(const std::string& parent, const std::string& fdn, char splitter);

}  // namespace host
}  // namespace Norvfm
