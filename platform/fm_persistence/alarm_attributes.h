// How the stand-in stores apply named attribute changes to a record: "AlmLevel", "DevCsn",
// "ExtendInfo", "para8" (unsigned decimal) and "RootId" change their fields; other names are
// accepted and not kept.
#pragma once

#include <list>

#include "fm_client/alm_record.h"
#include "fm_common/fm_records.h"

namespace Norvfm {
namespace host {

// Applies every pair in order. False, with the record unchanged, when a value does not fit its
// field (a level outside the char range, a serial number outside 32 bits, a flag word that is no
// unsigned 32-bit number).
bool ApplyAttributes(const std::list<FMNameValue_t>& pairs, AlmRecord_t& record);

}  // namespace host
}  // namespace Norvfm
