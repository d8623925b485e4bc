// The alarm handle's lock pool, instantiated and exported here and built when the library loads,
// before any handle of the library can exist.
#include "fmtask/alarm_batch.h"

namespace Norvfm {

template class FMSmartPointPoolLockStrategy<10>;

namespace {
[[maybe_unused]] const int kPoolBuiltAtLoad = (FMSmartPointPoolLockStrategy<10>::nextIndex(), 0);
}  // namespace

}  // namespace Norvfm
