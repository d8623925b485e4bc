// The current-alarm service ("tbl_cur_alm"): the current alarms by log id.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fm_persistence/alarm_filter.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/fail_map.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CurAlmMgr {
  public:
    virtual ~CurAlmMgr();
    // The service of the current-alarm table; only "tbl_cur_alm" exists.
    static CurAlmMgr* instance(const std::string& table = "tbl_cur_alm");
    static void Install(std::unique_ptr<CurAlmMgr> service);

    // Deletes the NE's current alarms (by NE oid); `found` is set when there were some.
    virtual void delNEAlarms(const std::string& oid, bool& found);
    // Deletes the current alarms of the link (by link oid).
    virtual void deleteLink(const std::string& oid);

    // Stand-in store, filled by the host or a test.
    void AddAlarm(const AlmPtr& alarm);
    // The stored handle (shared, not copied), or an empty handle.
    AlmPtr FindAlarm(int32_t logId) const;
    size_t AlarmCount() const;
    AlmList AllAlarms() const;

  protected:
    mutable std::mutex m_mutex;
    std::map<int32_t, AlmPtr> m_alarms;  // by log id
};

}  // namespace Norvfm
