// The alarm-level redefinition rules.
#pragma once

#include <memory>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CAlarmRedefineMgr {
  public:
    virtual ~CAlarmRedefineMgr();
    FMHOST_SERVICE(CAlarmRedefineMgr, instance);

    virtual void delMO(const std::string& oid);
};

}  // namespace Norvfm
