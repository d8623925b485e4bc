// The alarm correlation-id service: the correlation ids (root ids) of current alarms, kept in
// memory and stored to the database. The stand-in keeps no ids; each operation records its call.
#pragma once

#include <memory>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CProcessAlmCorrId {
  public:
    virtual ~CProcessAlmCorrId();

    // Checks the stored ids against memory.
    virtual void verifyAlmGIdByMem();
    // Stores the ids held in memory.
    virtual void storeIntoDBAlmGId();
    // Drops the ids whose time is over.
    virtual void refreshAlmGIdByTime();
};

class FMHOST_API CProcessAlmCorrIdMgr {
  public:
    // The process's correlation-id service.
    static CProcessAlmCorrId* Instance();

    // --- stand-in control (tests, example host) ---
    static void Install(std::unique_ptr<CProcessAlmCorrId> service);
};

}  // namespace Norvfm
