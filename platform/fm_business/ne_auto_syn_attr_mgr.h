// The NE auto-synchronisation attributes.
#pragma once

#include <memory>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CNEAutoSynAttrMgr {
  public:
    virtual ~CNEAutoSynAttrMgr();
    FMHOST_SERVICE(CNEAutoSynAttrMgr, instance);

    virtual void delMO(const std::string& oid);
};

}  // namespace Norvfm
