// The character between the parts of an FDN ("NE=1,Board=2").
#pragma once

#include <atomic>
#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFDNSplitter {
  public:
    virtual ~CFDNSplitter();
    FMHOST_SERVICE(CFDNSplitter, instance);

    virtual char getSplitter();
    void setSplitter(char splitter) { m_splitter = splitter; }

  private:
    std::atomic<char> m_splitter{','};
};

}  // namespace Norvfm
