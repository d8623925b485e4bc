#include "fm_common/fm_records.h"

#include <cstdlib>

namespace Norvfm {

FdnUpdateSource::FdnUpdateSource(const std::list<FMNameValue_t>& request) {
    for (const FMNameValue_t& pair : request) {
        if (pair.name == "oldFdn")
            oldFdn = pair.value;
        else if (pair.name == "oldNeFdn")
            oldNeFdn = pair.value;
        else if (pair.name == "newFdn")
            newFdn = pair.value;
        else if (pair.name == "newNeFdn")
            newNeFdn = pair.value;
        else if (pair.name == "oldNEType")
            oldNEType = std::atoi(pair.value.c_str());
        else if (pair.name == "newNEType")
            newNEType = std::atoi(pair.value.c_str());
        else if (pair.name == "startTime")
            lStartTime = std::atoi(pair.value.c_str());
    }
}

}  // namespace Norvfm
