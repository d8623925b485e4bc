// Merge matching: the keys by which alarms are merged.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "fm_common/fm_records.h"
#include "fm_persistence/match_event_log.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFMMergeMatchMgr {
  public:
    using Call = host::MatchEventLog::Call;

    virtual ~CFMMergeMatchMgr();
    FMHOST_SERVICE(CFMMergeMatchMgr, instance);

    // Kind 11: old and new merge keys of changed alarms.
    virtual int32_t processEvent(int kind, const std::list<FMNameValue_t>& pairs);

    // --- stand-in control (tests, example host) ---
    // Every call with its kind and pairs.
    const host::BoundedLog<Call>& Calls() const { return m_log.Calls(); }
    // Pairs received over all calls.
    uint64_t PairTotal() const { return m_log.PairTotal(); }

  private:
    host::MatchEventLog m_log;
};

}  // namespace Norvfm
