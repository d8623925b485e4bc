// The post-execution rules.
#pragma once

#include <memory>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CPostExeRuleMgr {
  public:
    virtual ~CPostExeRuleMgr();
    FMHOST_SERVICE(CPostExeRuleMgr, instance);

    // Virtual, so a derived service can replace it; the base version only journals the oid.
    virtual void delMO(const std::string& oid);
};

}  // namespace Norvfm
