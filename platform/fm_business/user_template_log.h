// The users' alarm templates.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fm_common/client_op_info.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// The name of an alarm template.
struct templateName_t {
    std::string name;
};

class FMHOST_API CUserTemplateLog {
  public:
    virtual ~CUserTemplateLog();
    FMHOST_SERVICE(CUserTemplateLog, Instance);

    // Deletes the named templates of the operation's user (by user id), all of them for an empty
    // list; count is the number deleted. FM_OK.
    virtual int32_t DelUserTemplate(ClientOPInfo_t& opInfo, std::list<templateName_t>& names, int32_t& count);

    // --- stand-in control (tests, example host) ---
    struct Deletion {
        std::string userName;
        int32_t userId;
    };
    void AddTemplate(int32_t userId, const std::string& name);
    std::set<std::string> Templates(int32_t userId) const;
    std::vector<Deletion> Deletions() const;

  private:
    mutable std::mutex m_mutex;
    std::map<int32_t, std::set<std::string>> m_templates;
    std::vector<Deletion> m_deletions;
};

}  // namespace Norvfm
