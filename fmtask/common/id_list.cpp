/*
 * Narrows the ids one by one, so a refused id costs only itself and the rest of the list goes
 * through.
 */
#include "common/id_list.h"

#include <limits>

#include "common/fm_trace.h"

namespace Norvfm {

std::list<int32_t> ToIdList(const std::list<long>& ids, const char* function) {
    std::list<int32_t> out;
    for (long id : ids) {
        // Both limits pass: 2147483647 is kept, 2147483648 is dropped.
        if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
            FMTRACE(TRACE_ERROR, "%s, id %ld out of range, refused!", function, id);
            continue;
        }
        out.push_back(static_cast<int32_t>(id));
    }
    return out;
}

}  // namespace Norvfm
