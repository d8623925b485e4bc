// An operation that fails without filing a single id (a store threw, a feature is switched off, no
// plug-in could be had) has failed for every id it was given; a count taken from the failure map
// alone would call them successful. Its own code then stands for each distinct id given.
#pragma once

#include <cstdint>
#include <list>
#include <set>

#include "fmtask/fail_map.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

// Files each distinct id once under the code.
inline void FileEachOnce(const std::list<int32_t>& ids, int32_t code, FailMap_t& failMap) {
    std::set<int32_t> seen;
    for (int32_t id : ids)
        if (seen.insert(id).second) addFailedId(failMap, id, code);
}

// Runs the operation; when it returns a failure (neither FM_OK nor FM_HOK) and filed nothing, files
// each distinct id under that code. `own` tells whether that happened. The operation's result.
template <class Work>
int WithOwnFailure(const std::list<int32_t>& ids, FailMap_t& failMap, bool& own, Work work) {
    const int32_t before = getFailedCount(failMap);
    const int result = work();
    own = result != FM_OK && result != FM_HOK && getFailedCount(failMap) == before;
    if (own) FileEachOnce(ids, result, failMap);
    return result;
}

}  // namespace Norvfm
