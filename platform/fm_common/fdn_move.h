// How the stand-ins move names and records to a changed NE FDN (inside the host module only).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "fm_client/alm_record.h"
#include "fm_common/fm_records.h"

namespace Norvfm {
namespace host {

// Moves an FDN that lies under `from` to the same place under `to` (at the splitter boundary);
// false, and the FDN unchanged, otherwise.
bool MoveFdnUnder(std::string& fdn, const std::string& from, const std::string& to, char splitter);

// Applies the change to the record's names: an NE FDN equal to the old NE FDN becomes the new one,
// MO and link DNs under the old FDN move under the new one. True when a name changed.
bool MoveRecordFdns(AlmRecord_t& record, const FdnUpdateSource& change, char splitter);

// Replaces the record's integer FDN ids (NE, MO, link) that are keys of `changed` by their values.
// True when an id changed.
bool RemapFdnIds(AlmRecord_t& record, const std::map<int32_t, int32_t>& changed);

}  // namespace host
}  // namespace Norvfm
