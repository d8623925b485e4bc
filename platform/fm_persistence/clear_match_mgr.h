// Clear matching: match pairs of records whose alarms are to be cleared.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

#include "bounded_log.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFMClearMatchMgr {
  public:
    struct Call {
        int kind;
        std::list<FMNameValue_t> pairs;
    };

    virtual ~CFMClearMatchMgr();
    FMHOST_SERVICE(CFMClearMatchMgr, instance);

    virtual int32_t processEvent(int kind, const std::list<FMNameValue_t>& pairs);

    // Stand-in: every call with its kind and pairs.
    const host::BoundedLog<Call>& Calls() const { return m_calls; }
    // Match pairs received over all calls.
    uint64_t PairTotal() const { return m_pairTotal; }

  private:
    host::BoundedLog<Call> m_calls{10000};
    std::atomic<uint64_t> m_pairTotal{0};
};

}  // namespace Norvfm
