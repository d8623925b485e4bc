// The user-id service: a user's id by name.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CUserIDMaintain {
  public:
    virtual ~CUserIDMaintain();

    // The id of the named user, -1 for an unknown one. The domain is not used.
    virtual int32_t GetUserID(const std::string& domain, const std::string& userName);

    // --- stand-in control (tests, example host) ---
    void SetUserID(const std::string& userName, int32_t userId);

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, int32_t> m_ids;
};

// Set by the host; null until then, and the library checks it before use.
extern FMHOST_API CUserIDMaintain* g_UserMaintain;

}  // namespace Norvfm
