// The alarm-level redefinition rules. Each stored rule has its text; a rule may be visible to some
// users only (by user id); the system itself (FM_SYSTEM_USER_ID, a default client) sees every rule.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fm_common/client_op_info.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CAlarmRedefineMgr {
  public:
    virtual ~CAlarmRedefineMgr();
    FMHOST_SERVICE(CAlarmRedefineMgr, instance);

    virtual void delMO(const std::string& oid);
    // Appends every rule the client may see, with its text, in the order stored; FM_OK.
    virtual int32_t getAlarmRedefineAttrs(const ClientOPInfo_t& client, std::list<CAlarmRedefineAttr>& rules,
                                          std::list<std::string>& texts);

    // --- stand-in control (tests, example host) ---
    // Stores a rule; `visibleTo` names the user ids that may see it (empty: every user).
    void AddRule(const CAlarmRedefineAttr& rule, const std::string& text,
                 const std::set<int32_t>& visibleTo = {});

  private:
    struct StoredRule {
        CAlarmRedefineAttr rule;
        std::string text;
        std::set<int32_t> visibleTo;
    };

    mutable std::mutex m_mutex;
    std::vector<StoredRule> m_rules;
};

}  // namespace Norvfm
