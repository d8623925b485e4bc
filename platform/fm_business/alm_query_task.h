// The alarm query task: the open alarm queries of the client sessions.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CAlmQueryTask {
  public:
    virtual ~CAlmQueryTask();

    // Closes the open query of a session.
    virtual void CloseClientQuery(int32_t sessionId);

    // --- stand-in control (tests, example host) ---
    void OpenQuery(int32_t sessionId);
    std::set<int32_t> OpenQueries() const;

  private:
    mutable std::mutex m_mutex;
    std::set<int32_t> m_queries;
};

// Set by the host; null until then, and the library checks it before use.
extern FMHOST_API CAlmQueryTask* g_AlarmQueryTask;

}  // namespace Norvfm
