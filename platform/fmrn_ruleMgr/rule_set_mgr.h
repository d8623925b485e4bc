// The rule sets.
#pragma once

#include <memory>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CRNRuleSetMgr {
  public:
    virtual ~CRNRuleSetMgr();
    FMHOST_SERVICE(CRNRuleSetMgr, instance);

    virtual void delMO(const std::string& oid);
};

}  // namespace Norvfm
