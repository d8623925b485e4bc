// The device plug-in interface: a plug-in clears alarms on an NE and tells which alarms an NE still
// holds. An answer of DEV_ANSWER_NOT_HANDLED (5) says the plug-in does not handle the NE; any other
// answer is the device's. Output lists are appended to.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "FM.hh"
#include "fm_common/ne_err_code.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"

namespace Norvfm {

using ITOpInfo = ::FM::ITOpInfo;

class FMHOST_API DEVBusinessExtension {
  public:
    virtual ~DEVBusinessExtension();
    // Clears the alarms of the NE (by oid) on the device; `cleared` receives the log ids cleared.
    virtual int clearNeAlarm(ITOpInfo opInfo, const std::string& neOid, AlmList& alarms,
                             std::list<int32_t>& cleared) = 0;
    // Checks the alarms of the NE (by FDN) on the device; `missing` receives the log ids of the
    // alarms the device no longer holds.
    virtual int checkNeAlarm(ITOpInfo opInfo, const std::string& neFdn, AlmList& alarms,
                             std::list<int32_t>& missing) = 0;
};

}  // namespace Norvfm
