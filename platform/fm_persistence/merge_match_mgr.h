// Merge matching: the keys by which alarms are merged.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>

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
    // An NE FDN change (the change request).
    virtual int32_t processNefdnUpdate(const std::list<FMNameValue_t>& request);

    // --- stand-in control (tests, example host) ---
    // Every call with its kind and pairs.
    const host::BoundedLog<Call>& Calls() const { return m_log.Calls(); }
    // Pairs received over all calls.
    uint64_t PairTotal() const { return m_log.PairTotal(); }
    // Every NE FDN change request.
    const host::BoundedLog<std::list<FMNameValue_t>>& NefdnUpdates() const { return m_nefdnUpdates; }

  private:
    host::MatchEventLog m_log;
    host::BoundedLog<std::list<FMNameValue_t>> m_nefdnUpdates{1000};
};

}  // namespace Norvfm
