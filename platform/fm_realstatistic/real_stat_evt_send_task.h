// The real-time statistics' event sender: it learns which objects changed their oid-to-FDN
// relation, so their statistics are sent again under the new names.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API QVFMRealStatEvtSendTask {
  public:
    virtual ~QVFMRealStatEvtSendTask();
    FMHOST_SERVICE(QVFMRealStatEvtSendTask, instance);

    // Marks the objects (by oid) whose oid-to-FDN relation changed; FM_OK.
    virtual int32_t setChangeOid2FdnFlag(const std::list<std::string>& oids);

    // --- stand-in control (tests, example host) ---
    // The lists given, in call order.
    const host::BoundedLog<std::list<std::string>>& ChangedOidLists() const { return m_changed; }

  private:
    host::BoundedLog<std::list<std::string>> m_changed{1000};
};

}  // namespace Norvfm
