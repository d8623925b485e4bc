// The object groups.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CObjGroupConfigMgr {
  public:
    virtual ~CObjGroupConfigMgr();
    FMHOST_SERVICE(CObjGroupConfigMgr, instance);

    // Removes the objects of these integer FDN ids from every object group.
    virtual int32_t delMO(const std::set<int>& fdnIds);
};

}  // namespace Norvfm
