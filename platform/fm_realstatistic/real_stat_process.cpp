/*
 * Supplies the service instance and journals each refresh request, without moving any time on.
 */
#include "fm_realstatistic/real_stat_process.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(RealStatProcess, instance)

RealStatProcess::~RealStatProcess() = default;

void RealStatProcess::refreshRTStatDataTime() {
    host::Journal("RealStatProcess::refreshRTStatDataTime");
}

}  // namespace Norvfm
