// Clear matching: match pairs of records whose alarms are to be cleared.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "fm_common/fm_records.h"
#include "fm_persistence/match_event_log.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFMClearMatchMgr {
  public:
    using Call = host::MatchEventLog::Call;

    virtual ~CFMClearMatchMgr();
    FMHOST_SERVICE(CFMClearMatchMgr, instance);

    // Kind 10: match pairs of alarms of deleted MOs; kind 12: old and new clear keys of changed alarms.
    virtual int32_t processEvent(int kind, const std::list<FMNameValue_t>& pairs);

    // --- stand-in control (tests, example host) ---
    // Every call with its kind and pairs.
    const host::BoundedLog<Call>& Calls() const { return m_log.Calls(); }
    // Match pairs received over all calls.
    uint64_t PairTotal() const { return m_log.PairTotal(); }

  private:
    host::MatchEventLog m_log;
};

}  // namespace Norvfm
