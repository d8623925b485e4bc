// Alarm match information: the name-value pair by which clear matching finds a record's alarm.
#pragma once

#include <cstdint>
#include <string>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API QVFMAlarmDefineUtil {
  public:
    // Name "<group id>:<alarm id>", value "<NE oid>:<device csn>".
    static int32_t CreateAlmMatchInfo(const AlmRecord_t& record, std::string& name, std::string& value);
};

}  // namespace Norvfm
