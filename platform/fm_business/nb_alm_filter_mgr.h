// The northbound alarm filters.
#pragma once

#include <memory>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CNBAlmFilterMgr {
  public:
    virtual ~CNBAlmFilterMgr();
    FMHOST_SERVICE(CNBAlmFilterMgr, instance);

    // Forgets the MO; the two values start at 0 and mean nothing to the caller.
    virtual void delMO(const std::string& oid, int& first, int& second);
};

}  // namespace Norvfm
