// What a match manager (clear or merge matching) was handed: every call with its kind and pairs,
// and the number of pairs over all calls. Each call also goes into the call journal, so a test sees
// the order across the two managers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "bounded_log.h"
#include "call_journal.h"
#include "fm_common/fm_records.h"

namespace Norvfm {
namespace host {

class MatchEventLog {
  public:
    struct Call {
        int kind;
        std::list<FMNameValue_t> pairs;
    };

    void Record(const char* call, int kind, const std::list<FMNameValue_t>& pairs) {
        Journal(call, std::to_string(kind));
        m_pairTotal += pairs.size();
        m_calls.Add(Call{kind, pairs});
    }
    const BoundedLog<Call>& Calls() const { return m_calls; }
    uint64_t PairTotal() const { return m_pairTotal; }
    void KeepNewest(size_t count) { m_calls.SetCapacity(count); }

  private:
    BoundedLog<Call> m_calls{10000};
    std::atomic<uint64_t> m_pairTotal{0};
};

}  // namespace host
}  // namespace Norvfm
