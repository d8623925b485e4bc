// What the stand-in stores share to answer queries: the evaluation of a condition on a record, the
// ordering of the answer and the reply a test scripts.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "fm_client/alm_record.h"
#include "fm_persistence/alarm_query.h"
#include "fmhost_export.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace host {

// True when every term of the condition holds for the record; a term on a field the stores do not
// know holds for no record.
FMHOST_API bool ConditionHolds(const TargetConditionCode& condition, const AlmRecord_t& record);

// Puts the csns, each once, into `out` (emptied first) in the order the sort list asks for: no item
// or a first item {1, 1} is ascending csn. FM_PARA_ERROR, with `out` empty, for any other order.
FMHOST_API int32_t OrderCsns(const std::vector<FieldSortItem_t>& sort, std::vector<int32_t>& csns,
                             std::deque<int32_t>& out);

// The reply of a store's query as a test scripts it: FM_OK answers from the store, another code
// is returned with nothing found, and `raise` makes the query throw.
class FMHOST_API QueryScript {
  public:
    void Set(int32_t code, bool raise) {
        m_code = code;
        m_raise = raise;
    }
    // Throws when scripted to; else the scripted code.
    int32_t Answer(const char* store) const;

  private:
    std::atomic<int32_t> m_code{FM_OK};
    std::atomic<bool> m_raise{false};
};

}  // namespace host
}  // namespace Norvfm
