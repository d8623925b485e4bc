// The persistence settings: the persistence style of the service and the persist flag of an alarm.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// Which received alarms go to the persistence buffer and which are kept from alarm processing. The
// underlying type is fixed, so a setting outside 0 to 3 is a valid value (read as no persistence).
enum ALM_PERSIST_STYLE : int32_t {
    ALM_PERSIST_STYLE_NONE = 0,          // nothing is copied or removed
    ALM_PERSIST_STYLE_FLAGGED_ONLY = 1,  // flagged alarms are copied and removed
    ALM_PERSIST_STYLE_ALL_ALARMS = 2,    // alarms of category 1 and 2 are copied; flagged ones removed
    ALM_PERSIST_STYLE_DROP_FLAGGED = 3,  // flagged alarms are removed, nothing is copied
};

class FMHOST_API CAlmPersistSettingMgr {
  public:
    virtual ~CAlmPersistSettingMgr();
    FMHOST_SERVICE(CAlmPersistSettingMgr, instance);

    virtual ALM_PERSIST_STYLE GetPersistStyle();
    virtual bool IsAlarmHasPersistFlag(const AlmRecord_t& alarm);

    // --- stand-in control (tests, example host) ---
    // Settings, written by the host or a test. The persist flag is kept per alarm serial
    // number (csn), so a copy of a flagged alarm is flagged too.
    void SetPersistStyle(ALM_PERSIST_STYLE style);
    void SetAlarmPersistFlag(int32_t csn, bool flagged);

  private:
    std::mutex m_mutex;
    ALM_PERSIST_STYLE m_style = ALM_PERSIST_STYLE_NONE;
    std::set<int32_t> m_flagged;
};

}  // namespace Norvfm
