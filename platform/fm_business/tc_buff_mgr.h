// The batch buffer of the operator operations, keyed by batch id and session id.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CTCBuffMgr {
  public:
    virtual ~CTCBuffMgr();
    FMHOST_SERVICE(CTCBuffMgr, Instance);

    // Drops the batches of a session.
    virtual void SessionClean(int32_t sessionId);
    // Drops the batches of every session but the given one.
    virtual void SessionCleanExceptOne(int32_t sessionId);

    // --- stand-in control (tests, example host) ---
    void AddSession(int32_t sessionId);
    std::set<int32_t> Sessions() const;

  private:
    mutable std::mutex m_mutex;
    std::set<int32_t> m_sessions;
};

}  // namespace Norvfm
