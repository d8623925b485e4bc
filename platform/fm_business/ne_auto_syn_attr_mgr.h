// The NE auto-synchronisation attributes: the in-memory table the synchronisation consults.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CNEAutoSynAttrMgr {
  public:
    virtual ~CNEAutoSynAttrMgr();
    FMHOST_SERVICE(CNEAutoSynAttrMgr, instance);

    virtual void delMO(const std::string& oid);
    // Puts the attributes into the table by name (a later pair of the same name wins). FM_OK.
    virtual int32_t setNESynAttr(const std::list<FMNameValue_t>& attrs);

    // --- stand-in control (tests, example host) ---
    // The table now: attribute name to value.
    std::map<std::string, std::string> Table() const;

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_table;
};

}  // namespace Norvfm
