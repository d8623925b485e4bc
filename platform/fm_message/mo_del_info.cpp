#include "fm_message/mo_del_info.h"

#include "os/os_seam.h"

namespace Norvfm {

MODelInfo_t::MODelInfo_t() : delTime(GetCurrentUtcTime()), lQueuedFlag(0) {}

}  // namespace Norvfm
