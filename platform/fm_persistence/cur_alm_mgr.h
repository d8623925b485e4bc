// The current-alarm service ("tbl_cur_alm"): the current alarms by log id.
//
// Every operation that works on given log ids acts on each id it can and files each other id in the
// caller's failure map under the reason's code (FM_REC_NOT_FOUND for an id that is no current
// alarm); an id given twice is looked at twice (a fetch takes it once). Alarms handed out are
// independent copies in handles of their own, so a caller never reads a record the store is
// changing. Filters are consulted outside the store's lock.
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

// Level redefinition modes.
enum { CUR_ALM_LEVEL_NEW = 1, CUR_ALM_LEVEL_RELATIVE = 2 };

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

    // Copies of the current alarms of the ids, each id once, in the order of first mention. Result:
    // FM_OK all fetched (also for no id), FM_HOK some, FM_FAIL none.
    virtual int32_t getAlarmByLogId(const std::list<int32_t>& ids, AlmList& alarms, FailMap_t& failMap);
    // Acknowledges (ackFlag 1, ackTime, ackUserId) every current alarm of the ids; an alarm already
    // acknowledged keeps its acknowledgement. The batch result of this call's filings.
    virtual int32_t ackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                                    FailMap_t& failMap);
    // Takes the acknowledgement back (ackFlag 0; ackTime and ackUserId say when and by whom).
    virtual int32_t unackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                                      FailMap_t& failMap);
    // Acknowledges, as the system (user -2) at the current time, every unacknowledged current alarm
    // the filter accepts; `count` is set to their number. FM_OK.
    virtual int32_t autoAckAlarm(AlarmFilter& filter, long& count);
    // Mode CUR_ALM_LEVEL_NEW sets the level to `value`, CUR_ALM_LEVEL_RELATIVE adds `value` to it; a
    // level outside 1 to 127 is refused per id (FM_PARA_ERROR), another mode for all ids. The batch
    // result of this call's filings.
    virtual int32_t levelRedefine(const std::list<int32_t>& ids, long mode, long value, FailMap_t& failMap);

    // Stand-in store, filled by the host or a test.
    void AddAlarm(const AlmPtr& alarm);
    // The stored handle (shared, not copied), or an empty handle.
    AlmPtr FindAlarm(int32_t logId) const;
    size_t AlarmCount() const;
    AlmList AllAlarms() const;

  protected:
    int32_t setAckState(bool ack, int32_t userId, int32_t time, const std::list<int32_t>& ids,
                        FailMap_t& failMap);

    mutable std::mutex m_mutex;
    std::map<int32_t, AlmPtr> m_alarms;  // by log id
};

}  // namespace Norvfm
