// The current-alarm service ("tbl_cur_alm"): the current alarms by log id.
//
// Every operation that works on given log ids acts on each id it can and files each other id in the
// caller's failure map under the reason's code (FM_REC_NOT_FOUND for an id that is no current
// alarm, FM_ALM_CLEARED for a clear of a cleared alarm); an id given twice is looked at twice (a fetch takes
// it once). Alarms handed out are independent copies in handles of their own, so a caller never reads a
// record the store is changing. Filters are consulted outside the store's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bounded_log.h"
#include "fm_common/fm_records.h"
#include "fm_persistence/alarm_filter.h"
#include "fm_persistence/alarm_query.h"
#include "fm_persistence/alarm_query_stand_in.h"
#include "fm_persistence/alarm_visitor.h"
#include "fm_persistence/change_op.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/fail_map.h"
#include "host_service.h"

namespace Norvfm {

// The current-alarm table, the one table the current-alarm service serves.
constexpr const char* CUR_ALM_TABLE = "tbl_cur_alm";

// Level redefinition modes.
enum { CUR_ALM_LEVEL_NEW = 1, CUR_ALM_LEVEL_RELATIVE = 2 };

class FMHOST_API CurAlmMgr {
  public:
    virtual ~CurAlmMgr();
    // The service of the current-alarm table; only "tbl_cur_alm" exists.
    static CurAlmMgr* instance(const std::string& table = CUR_ALM_TABLE);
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

    // Clears (cleared 1, clearUtcTime, clearUserId) every uncleared current alarm of the ids and
    // appends copies of those it cleared to `cleared`; a cleared alarm the filter accepts is
    // acknowledged by the same user at the same time. `flag` is only recorded. The batch result of
    // this call's filings.
    virtual int32_t clearAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& logIds,
                                      AlarmFilter& filter, AlmList& cleared, FailMap_t& failMap, long flag);
    // Writes the current alarms to the database; the stand-in counts the writes.
    virtual void storeIntoDB(int32_t mode, const int32_t* time = nullptr);
    // Translates device serial numbers of the NE (by NE FDN) into log ids, each value travelling
    // with its key; a device serial number with no current alarm goes into `notFound`. An entry
    // already in an output map keeps its value.
    virtual void getLogIDByFdnAndDevCsn(const std::string& neFdn, const std::map<int32_t, int32_t>& byDevCsn,
                                        std::map<int32_t, int32_t>& byLogId,
                                        std::map<int32_t, int32_t>& notFound);
    // The log ids of the current alarms matching the records (the same csn), each once; `unmatched`
    // is emptied and then holds the records that match none.
    virtual void FindAckAndclearAlarm(const AlmList& records, AlmList& unmatched, std::list<int32_t>& logIds);

    // Moves the current alarms of the change's old NE (NE FDN equal to the old NE FDN, or MO or link
    // DN under the old FDN) to the new names: the NE id becomes `newNeFdnId`, MO and link ids are
    // replaced as `changed` says; `logIds` receives their log ids (cur_alm_mgr_nefdn.cpp). FM_OK.
    virtual int32_t updateNefdn(const FdnUpdateSource& change, const std::map<int32_t, int32_t>& changed,
                                int32_t newNeFdnId, std::set<int32_t>& logIds);

    // Attribute changes and walks (cur_alm_mgr_attr.cpp, cur_alm_mgr_visit.cpp).
    // Applies every pair of the change to each current alarm of its csns, taking a copy before and
    // after into `op`; `notCurrent` receives the csns that are no current alarm. FM_OK, or
    // FM_PARA_ERROR with nothing changed when a value does not fit its field. The pass-through flag
    // is only recorded; the last flag is not modelled.
    virtual int32_t setAlarmAttrByLogId(const AlarmAttribute_t& attr, std::list<int32_t>& notCurrent,
                                        ChangeOp& op, bool passThrough, bool flag);
    // Sets the alarm's identifier (by csn) to the value; FM_REC_NOT_FOUND when no current alarm
    // has the csn.
    virtual int32_t modifyAlarmIdentifier(int32_t csn, int32_t identifier, int32_t value);
    // True while those alarms are being moved to the alarm log (as a test sets it).
    virtual bool isDumpingLogs(const std::list<int32_t>& csns);
    // Marks the change flags of a changed log record from its old flag word (-1 for an event); the
    // stand-in records the call.
    virtual void setAlmChangeFlg(const AlarmAttribute_t& attr, AlmRecord_t& record, long oldFlag);
    // Visits a copy of every current alarm, outside the store's lock. FM_OK.
    virtual int32_t visitCurrentAlarm(AlarmVisitor& visitor);
    // Visits a copy of the current alarm of each id in order (outside the lock), or names the id as
    // missing.
    virtual void visitCurrentAlarmByLogId(const std::list<int32_t>& ids, AlarmVisitor& visitor);
    // Visits copies of the current alarms of each list id in order (each list's alarms in log-id
    // order, outside the lock), or names the list id as missing when no current alarm carries it.
    virtual void visitCurrentAlarmByListId(const std::list<int32_t>& listIds, AlarmVisitor& visitor);

    // Queries (cur_alm_mgr_query.cpp).
    // The csns of the current alarms the condition selects, each once, in the order of the sort list
    // (ascending csn; FM_PARA_ERROR for an order the store does not know). `option` is only recorded.
    // FM_OK, or the reply a test scripted (then nothing is found), or it throws when scripted to.
    virtual int32_t queryAlarmIndex(const TargetConditionCode& condition,
                                    const std::vector<FieldSortItem_t>& sort, int32_t option,
                                    std::deque<int32_t>& csns);
    // Appends the log ids, ascending, of the current alarms of the FDN (their NE FDN or MO DN). The
    // flag is only recorded.
    virtual void getLogIDByFdn(const std::string& fdn, bool flag, std::list<int32_t>& logIds);

    // Memory information and the merged alarm lists (cur_alm_mgr_lists.cpp). The merged alarm lists
    // hold the alarms merged into current alarms, each under the list id it carries.
    virtual int32_t getCurAlmCntInMem();
    // Fill the set with the log ids of the current alarms, or of the alarms in the merged lists.
    virtual void getCurAlmLogId(std::set<long>& logIds);
    virtual void getMergerAlmLogId(std::set<long>& logIds);
    // Visits a copy of every alarm of the merged lists, in log-id order, outside the store's lock.
    virtual void visitAlarmList(AlarmVisitor& visitor);
    // Traces the numbers of alarms held in memory.
    virtual void outputMemInfo();
    // Locks (unlocks) the alarm lists of the ids: a list is known while a current alarm carries its
    // id. `affected` receives copies of the current alarms of each list whose state changed (a list
    // already in that state adds none); an unknown id is filed under FM_REC_NOT_FOUND. The batch
    // result of this call's filings.
    virtual int32_t lockAlmList(std::list<int32_t> ids, AlmList& affected, FailMap_t& failMap);
    virtual int32_t unlockAlmList(std::list<int32_t> ids, AlmList& affected, FailMap_t& failMap);
    // The most current alarms the store is configured to hold.
    virtual int32_t getUpperLimit();
    // Deletes the merged lists whose lifetime is over; checks the current-alarm table against
    // memory. The stand-in's lists never expire and its table is its memory: both only record the
    // call.
    virtual void autoDelAlmListByTime();
    virtual void autoVerifyCurAlmTableByMem();

    // --- stand-in control (tests, example host) ---
    void SetUpperLimit(int32_t limit) { m_upperLimit = limit; }
    // Scripts the reply of queryAlarmIndex (FM_OK: answer from the store).
    void ScriptQuery(int32_t code, bool raise = false) { m_queryScript.Set(code, raise); }
    // Store, filled by the host or a test.
    void AddAlarm(const AlmPtr& alarm);
    // Puts the alarm into the merged lists; `duration` marks it as a duration alarm.
    void AddListAlarm(const AlmPtr& alarm, bool duration = false);
    bool IsDurationAlarm(int32_t logId) const;
    // The stored handle (shared, not copied), or an empty handle.
    AlmPtr FindAlarm(int32_t logId) const;
    size_t AlarmCount() const;
    bool IsListLocked(int32_t listId) const;
    // The identifier's value for the csn, 0 when never set.
    int32_t Identifier(int32_t csn, int32_t identifier) const;
    AlmList AllAlarms() const;
    // The flags the clears were given, and how often the store was written (for tests).
    std::vector<long> ClearFlags() const;
    size_t StoreIntoDBCount() const;
    // What the attribute changes were given and what isDumpingLogs answers (for tests).
    struct ChangeFlagCall {
        int32_t csn;
        long oldFlag;
        uint32_t newFlag;  // the record's flag word when marked
    };
    void SetDumpingLogs(bool dumping) { m_dumpingLogs = dumping; }
    const host::BoundedLog<bool>& PassThroughFlags() const { return m_passThroughFlags; }
    const host::BoundedLog<ChangeFlagCall>& ChangeFlagCalls() const { return m_changeFlagCalls; }
    // What each NE FDN move was given.
    struct NefdnMove {
        FdnUpdateSource change;
        std::map<int32_t, int32_t> changed;
        int32_t newNeFdnId;
    };
    const host::BoundedLog<NefdnMove>& NefdnMoves() const { return m_nefdnMoves; }
    // The flags getLogIDByFdn was given.
    const host::BoundedLog<bool>& LogIdByFdnFlags() const { return m_logIdByFdnFlags; }

  protected:
    // Visits copies of the alarms a chunk at a time (each chunk copied under the store's lock and
    // visited outside it), in log-id order.
    void visitInChunks(const std::map<int32_t, AlmPtr>& alarms, AlarmVisitor& visitor);
    int32_t changeListLock(bool lock, const std::list<int32_t>& ids, AlmList& affected, FailMap_t& failMap);
    int32_t setAckState(bool ack, int32_t userId, int32_t time, const std::list<int32_t>& ids,
                        FailMap_t& failMap);

    mutable std::mutex m_mutex;
    std::map<int32_t, AlmPtr> m_alarms;      // by log id
    std::map<int32_t, AlmPtr> m_listAlarms;  // the merged lists' alarms, by log id
    std::set<int32_t> m_durationMarks;       // log ids of list alarms marked as duration alarms
    std::set<int32_t> m_lockedLists;         // alarm-list ids
    std::map<std::pair<int32_t, int32_t>, int32_t> m_identifiers;  // by csn and identifier
    std::vector<long> m_clearFlags;
    size_t m_storeCount = 0;
    std::atomic<bool> m_dumpingLogs{false};
    host::BoundedLog<bool> m_passThroughFlags{10000};
    host::BoundedLog<ChangeFlagCall> m_changeFlagCalls{10000};
    host::QueryScript m_queryScript;
    host::BoundedLog<NefdnMove> m_nefdnMoves{1000};
    host::BoundedLog<bool> m_logIdByFdnFlags{1000};
    std::atomic<int32_t> m_upperLimit{100000};
};

}  // namespace Norvfm
