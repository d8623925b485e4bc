// Clear matching: match pairs of records whose alarms are to be cleared.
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

class FMHOST_API CFMClearMatchMgr {
  public:
    using Call = host::MatchEventLog::Call;

    virtual ~CFMClearMatchMgr();
    FMHOST_SERVICE(CFMClearMatchMgr, instance);

    // Kind 10: match pairs of alarms of deleted MOs; kind 12: old and new clear keys of changed alarms.
    virtual int32_t processEvent(int kind, const std::list<FMNameValue_t>& pairs);
    // An NE FDN change (the change request) and the log ids of the current alarms it moved.
    virtual int32_t processNefdnUpdate(const std::list<FMNameValue_t>& request,
                                       const std::set<int32_t>& logIds);

    // --- stand-in control (tests, example host) ---
    // Every call with its kind and pairs.
    const host::BoundedLog<Call>& Calls() const { return m_log.Calls(); }
    // Match pairs received over all calls.
    uint64_t PairTotal() const { return m_log.PairTotal(); }
    // How many of the newest calls Calls keeps (10 000 unless set); each keeps its pairs, so a long
    // run keeps fewer.
    void KeepNewestCalls(size_t count) { m_log.KeepNewest(count); }
    // Every NE FDN change with the log ids.
    struct NefdnUpdate {
        std::list<FMNameValue_t> request;
        std::set<int32_t> logIds;
    };
    const host::BoundedLog<NefdnUpdate>& NefdnUpdates() const { return m_nefdnUpdates; }

  private:
    host::MatchEventLog m_log;
    host::BoundedLog<NefdnUpdate> m_nefdnUpdates{1000};
};

}  // namespace Norvfm
