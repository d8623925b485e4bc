// The operation task: the process-wide object that carries the operator operations on current
// alarms (acknowledge, confirm, clear, and the rest). It has no thread of its own; its operations
// run on the calling thread (the host's servants, the rule actions, the timers, the auto-confirm
// task). Alarms are named by their log ids (the alarm serial numbers); times are seconds since 1970
// (UTC), 0 meaning now. Every operation fills the caller's failure map per result code and returns
// a result code; no exception leaves an operation.
//
// Rights: confirm, unconfirm, the WithRightCheck operations, the statistics and batchOperateAlarm
// check the client's right themselves. The clears, the level redefinition and updateIdMap check none
// (rule actions and the system call them on their own behalf), nor do the look-ups and the settings
// writes: a host servant checks the client's right before it calls them.
//
// Locks: besides the instance mutex, the duration mutex, which checkDurationAlm holds across the
// host's walk of the alarm lists (no other lock of this library is taken under it), and
// m_nefdnMutex, which updateNefdn holds from the receive thread's pause to the queuing of its job; it
// takes the receive task's m_mutex inside it (setFetchAlmFlag, which may wait there up to 10 s for a
// receive pass under way, and setUpdateNefdnEnd); the receive thread never takes m_nefdnMutex.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "fm_common/client_op_info.h"
#include "fm_common/fm_records.h"
#include "fm_persistence/change_op.h"
#include "fm_pluginmgr/dev_business_extension.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/export.h"
#include "fmtask/fail_map.h"

namespace Norvem {
class EventSupplierProxy;
}

namespace Norvfm {

struct AlarmDataEvent;
struct StatItem_t;
struct StatItemRec_t;
struct StatRlt_t;
struct TargetConditionCode;

namespace test {
struct CAlmOperateTaskPeer;
}

// The alarms of one NE: the unit handed to a device plug-in.
struct NEAlarmClassify {
    std::string neOid;  // the NE identifier the alarms carry in `nefdn` (the NE's oid)
    AlmList alarms;     // in input order
};

class FMTASK_API CAlmOperateTask {
  public:
    // --- Core (alm_operate_task.cpp) ---
    // The instance, created on the first call (Init is the host's to call).
    static CAlmOperateTask* Instance();
    // Releases the instance. Only when no operation runs and none will follow.
    static void Destroy();

    ~CAlmOperateTask();
    CAlmOperateTask(const CAlmOperateTask&) = delete;
    CAlmOperateTask& operator=(const CAlmOperateTask&) = delete;

    // Connects the event supplier (a second call replaces and deletes the first supplier); FM_OK,
    // or FM_FAIL when no supplier can be had. Must not run while operations send events.
    int Init();
    // Changes the special-alarm-status id map (type 0; operation 0 add, 1 delete, 2 update), reloads
    // it and announces it with an "fmOtherNotify" event. FM_FAIL for another type or operation or a
    // failed table change; the reload's code when the reload fails after the table changed; FM_OK
    // (traced at level 4) when only the event fails, since the map holds the change.
    int updateIdMap(const int& type, const int& opType, const std::map<int, std::string>& idMap);
    // Redefines the level of the current alarms (mode 1 new level, 2 relative change); the
    // current-alarm service's result. The client is not used.
    int levelRedefineCurAlm(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, long mode,
                            long value, FailMap_t& failMap);
    // Objects held by correlation engine 0.
    long getCorrelateObjectCount();
    // Records on the correlation buffers' input sides and on the output side; the third is 0.
    void getCorBuffNum(long& inBuffSize, long& outBuffSize, long& third);
    // Sends SNMP alarm events through the caller's supplier; FM_OK always (a failure is traced).
    int sendSnmpAlmEvt(Norvem::EventSupplierProxy* proxy, std::list<AlarmDataEvent>& events);

    // --- Acknowledgement and confirmation (alm_operate_task_ack.cpp) ---
    // Acknowledges the alarms at `time` (0: now) as the client's user. By the distinct ids given
    // that this call did not file: all FM_OK (also for no id), none FM_FAIL, else FM_HOK.
    int ackAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, FailMap_t& failMap,
                    int32_t time) const;
    // Takes the acknowledgement back, at the current time; results as ackAlarmLog.
    int unAckAlmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, FailMap_t& failMap) const;
    // Audited acknowledge and unacknowledge; the right is checked only when `rightCheck` is set.
    // With exactly one id that failed, the result is its code. An operation that fails without
    // filing any id (the store threw) files every id under its own code (FM_EXCEPTION), and the
    // audit counts them failed.
    int confirmAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, FailMap_t& failMap,
                        bool rightCheck) const;
    int unconfirmAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, FailMap_t& failMap,
                          bool rightCheck) const;
    // Checked and audited acknowledge and unacknowledge; the result is the failure map's batch
    // result over the ids given, or the operation's own code when it failed without filing any id
    // (then filed for every id, as above). Unacknowledging no id is FM_OK with no record.
    int ackAlarmLogWithRightCheck(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                  FailMap_t& failMap) const;
    int unAckAlarmLogWithRightCheck(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                    FailMap_t& failMap) const;
    // Runs the due delayed auto-acknowledgements; `count` receives how many. FM_OK.
    long periodicalAutoAckAlarm(long& count);

    // --- Clearing (alm_operate_task_clear.cpp) ---
    // Clears the current alarms, as the client's user at `time` (0: now). Mode 0 clears them on
    // their devices first, NE by NE through the device plug-ins; any other mode clears them directly
    // in the store. An alarm already cleared is filed under FM_ALM_CLEARED; one the device keeps no
    // copy of is cleared in the store alone; an empty handle from the store is skipped (traced).
    // Every id a device reported cleared is cleared in the store, whatever a later NE's device did.
    // FM_OK when all distinct ids given were cleared, FM_FAIL when none was (also when the service
    // stops before the clear), else FM_HOK.
    int clearAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, FailMap_t& failMap,
                      int mode, int32_t time) const;
    // Clears the alarms on their devices, NE by NE, and appends the log ids that count as cleared;
    // the alarms of an NE whose device failed are filed under the device's code. A missing platform
    // plug-in ends the walk: the alarms of that NE and of the NEs after it are neither cleared nor
    // filed. A plug-in that throws for an NE files that NE's alarms under FM_EXCEPTION and the walk
    // goes on with the next NE; any other exception ends the walk with a trace, and the ids appended
    // so far stay. An empty handle is skipped.
    void clearDevAlarm(const ITOpInfo& opInfo, const AlmList& alarms, std::list<int32_t>& logIds,
                       FailMap_t& failMap) const;
    // Kinds of the id map below: keyed by log id, or by the device serial number of an alarm of the
    // NE named by its FDN.
    enum { CLEAR_BY_LOG_ID = 0, CLEAR_BY_DEV_CSN = 1 };
    // Clears the alarms the id map names directly in the store. Each value travels with its key into
    // the output maps (emptied first): `notFound` the entries with no current alarm, `failed` those
    // the store failed to clear; an alarm already cleared is in neither. FM_OK when all were cleared
    // and none was missing, FM_FAIL when none was cleared or the kind is unknown, else FM_HOK (each
    // entry of the id map counted once).
    int clearAlarmLog(long userId, const std::map<int32_t, int32_t>& idMap, const std::string& neFdn,
                      long kind, int32_t time, std::map<int32_t, int32_t>& notFound,
                      std::map<int32_t, int32_t>& failed) const;
    // Clears and acknowledges, as the system, the current alarms matching the records; `unmatched`
    // receives the records that match none. The acknowledgement's result; FM_OK when nothing
    // matched, FM_FAIL while the service stops.
    long AckAndClearAlm(const AlmList& alarms, AlmList& unmatched) const;

    // --- Existence checks (alm_operate_task_check.cpp) ---
    // A check asks the devices, NE by NE, which of the current alarms they still hold, and clears in
    // the store, as the system, those they no longer hold (and those the alarm shield wants gone).
    // Already cleared alarms are filed under FM_ALM_CLEARED and never sent to a device. An NE whose
    // check fails has its alarms filed under the device's code, unless it has no zone record: then
    // they are all cleared as missing. No right is checked and nothing is audited.

    // Checks the alarms and adds to `failMap` what this check filed. With one NE checked, only the
    // device codes (FM_NE_ERR_1 to FM_NE_ERR_4) count: FM_OK when none is left, else the smallest;
    // with several NEs, the worker's result. FM_EXCEPTION passes unchanged.
    int checkAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                      FailMap_t& failMap) const;
    // As checkAlarmLog, alarms the device keeps no copy of that carry the mark 100000 included. With
    // one NE checked, FM_REC_NOT_FOUND counts too; the result is FM_OK when nothing is left, FM_HOK
    // when fewer ids are left than given, else the smallest code. A failed fetch passes unchanged.
    int checkAlarmList(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                       FailMap_t& failMap) const;
    // The workers: `neCount` receives the number of NEs checked when a device walk takes place. By
    // the ids handled (kept in the store, checked, cleared as missing): all FM_OK, none FM_FAIL, else
    // FM_HOK. The log variant returns FM_OK for no id and FM_FAIL when no alarm is left for a device.
    int CheckActiveAlmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, FailMap_t& failMap,
                          long& neCount) const;
    // The list variant returns a failed fetch's code at once and FM_OK when no alarm is left for a
    // device; with one id given and one code in `failMap`, a partial result is that code.
    int CheckActiveAlmList(const ClientOPInfo_t& client, const std::list<int32_t>& logIds, FailMap_t& failMap,
                           long& neCount) const;
    // Asks the devices about the alarms, NE by NE, and appends to `toClear` the log ids to clear.
    // `checked` receives the number of alarms given less those filed under a failed NE's code,
    // `neCount` the number of NEs. An exception ends the walk with a trace; what was appended stays.
    void checkAlarmToDevice(const ITOpInfo& opInfo, const AlmList& alarms, std::list<int32_t>& toClear,
                            long& checked, FailMap_t& failMap, long& neCount) const;
    // Checks nothing: FM_OK.
    int CheckCurrentAlmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                           FailMap_t& failMap);

    // --- Comments and manual notification (alm_operate_task_comment.cpp) ---
    // A comment change holds the mutex of the log service it goes to (the event log's for log type
    // 3, else the alarm log's) across the query, the checks and the store; nothing of this library is
    // locked while it is held. The rights on the client's NEs are checked here; the manual
    // notification checks no right (the host's servant has checked it).

    // True when the comment has more than 255 characters (UTF-8 characters, as the host counts them).
    bool IsCommentTooLong(const std::string& comment) const;
    // The record's comment as the comment store gives it (text, writer, time); `selector` chooses the
    // log. The store's result.
    int getAlarmComment(int selector, int32_t csn, std::string& comment, std::string& user,
                        int32_t& time) const;
    // Sets the comment of one record (log type 3: of the event log, else of the alarm log). FM_FAIL
    // without the host's user-id or query service, FM_COMMENT_TOO_LONG, the query's code, or
    // FM_REC_NOT_FOUND when the record does not exist; FM_NO_MO_RIGHT when the client may not act on
    // the record's NE, or, with MO auditing on, when the comment store refuses (`rightText` goes to
    // it unchanged); else the store's result.
    int changeAlarmComment(const ClientOPInfo_t& client, int32_t csn, int logType, const std::string& comment,
                           const std::string& rightText);
    // Takes one piece of a batch comment change (the batch text says which; see the host's batch
    // buffer). FM_COMMENT_TOO_LONG before the piece is kept; FM_OK while pieces are missing (the
    // batch's result FM_BATCH_CONTINUE is kept for the client); the buffer's code, nothing stored,
    // for a piece it refuses. A complete batch is stored (the client is handed to the store, which
    // checks the MO rights) and its result kept for the client with the number stored: FM_FAIL none,
    // FM_OK all, else the ids the failure map holds failed (at most the batch's), FM_HOK when some
    // but not all were stored. The fifth argument is not read.
    int batchChangeAlarmComment(const ClientOPInfo_t& client, int32_t batchId, int logType,
                                const std::string& comment, const std::string& unused, FailMap_t& failMap,
                                const std::string& batchText);
    // Manual notification: marks each record (log type 1 or 3: the current alarm, or its alarm-log
    // record when no longer current; 2: the event log's record) and announces it with a
    // comment-change event of type 3; any other log type fails the record with FM_FAIL. Audited as
    // one batch of `count` items ("Manu_Send_Notify"), failed = count less the records done (never
    // below 0). Returns the last record's result (FM_OK for none), so an earlier failure only shows
    // in the audit.
    long updateLog(const ClientOPInfo_t& client, char logType, const std::list<AlmRecord_t>& records,
                   unsigned int count, const std::wstring& detail) const;

    // --- Alarm-list lock (alm_operate_task_lock.cpp) ---
    // Lock (unlock) the alarm lists of the ids in the current-alarm service and announce every
    // affected alarm with a comment-change event (type 4 locked, 5 unlocked; its list id, log type
    // 1), one event per alarm. The service's result, whatever became of the events; the service
    // files the ids that failed. FM_LOCK_FUNC_DISABLED with nothing done when the settings switch the
    // feature off. Neither the client nor the count is consulted (the count is left unchanged): the
    // host's servant checks the client's right before it calls.
    int lockAlmList(const ClientOPInfo_t& client, const std::list<int32_t>& listIds, FailMap_t& failMap,
                    unsigned int& count) const;
    int unlockAlmList(const ClientOPInfo_t& client, const std::list<int32_t>& listIds, FailMap_t& failMap,
                      unsigned int& count) const;

    // --- Batch operations (alm_operate_task_batch.cpp) ---
    // The host's entry for a client's batch, sent in pieces (`batchText`, the batch buffer's form)
    // under the batch id and the client's session. A piece that leaves the batch incomplete stores
    // FM_BATCH_CONTINUE and returns FM_OK; a piece the buffer refuses returns its code, as does an
    // unsupported type (FM_PARA_ERROR), with nothing stored. On the piece that completes the batch:
    // the client needs the right of the type's operation key (refused: every id filed under the
    // check's code, nothing run); with MO auditing on, ids on whose NEs the user has no right are
    // filed under FM_NO_MO_RIGHT (all refused: nothing run); the type's operation runs on the rest,
    // and an FM_OK of a batch cut by the filter becomes FM_HOK. The result, the failure map and the
    // number of ids not in it are stored in the batch buffer for the client; the result is returned.
    // An empty batch of type 7 or 8 gives FM_CONFIRM_NO_ALARM or FM_UNCONFIRM_NO_ALARM.
    int batchOperateAlarm(const ClientOPInfo_t& client, int32_t batchId, int type, FailMap_t& failMap,
                          const std::string& batchText) const;

    // --- Attribute changes (alm_operate_task_attr.cpp) ---
    // Applies the changes in order, each to the alarms of its csns: log type 1 or 3 to the current
    // alarms (and the csns no longer current to the alarm log), 2 to the event log; any other type
    // ends the call with FM_FAIL (changes made stay made). A level change with no csn or with a
    // value that is no level is skipped. With `report`, changed log records go to fault
    // post-processing; a change of "DevCsn" or "ExtendInfo" on current alarms hands the old and new
    // match keys to merge and clear matching. `passThrough` goes to the current-alarm service as
    // given; the client is not consulted. FM_OK when every change was applied, FM_FAIL when none was
    // (also for no change), else FM_HOK; a stop between changes ends the call with that count.
    long setAlarmAttribute(const ClientOPInfo_t& client, char logType,
                           const std::list<AlarmAttribute_t>& attrs, FailMap_t& failMap, bool report,
                           bool passThrough) const;
    // One change of current alarms; `op` receives them before and after, `changed` the log records
    // changed for csns no longer current (with `report`). The current-alarm service's code on its
    // failure, else FM_OK (a failed alarm-log change does not count).
    long setCurAlmAttr(const AlarmAttribute_t& attr, FailMap_t& failMap, bool report, ChangeOp& op,
                       AlmList& changed, bool passThrough) const;
    // One change of alarm-log records; with `report` (and a "para8" pair: the old flag words are
    // read first) each changed record is marked and a copy appended to `changed`. FM_OK or FM_FAIL.
    long setAlmLogAttr(const AlarmAttribute_t& attr, FailMap_t& failMap, bool report, AlmList& changed) const;
    // The same on the event log, without the old flag words.
    long setEvtLogAttr(const AlarmAttribute_t& attr, FailMap_t& failMap, bool report, AlmList& changed) const;

    // --- Correlated alarms (alm_operate_task_correlated.cpp) ---
    // Ties the masked alarm among the records to the root (the record whose csn is `rootSerial`):
    // the root's csn joins the masked alarm's "RootId" (at most 3 csns and 32 characters, else
    // nothing changes), both get their correlation flags, and the flag words and root id are written
    // with setAlarmAttribute (report on). FM_FAIL for fewer than 2 records or a log type outside the
    // char range; else setAlarmAttribute's result. `attrs` is appended to.
    long modifyLogCorAlarmsASN(uint32_t rootSerial, int32_t logType, const std::list<AlmRecord_t>& records,
                               std::list<AlarmAttribute_t>& attrs);
    // Raises the active correlated alarms whose roots (among the current alarms, else in the alarm
    // log) have all been cleared for at least `clearPeriod` seconds and which arrived at least that
    // long ago; a root found nowhere does not hold a raise back. FM_OK.
    long RaiseCorAlarm(const long& clearPeriod);
    // Raises the entries: bit 6 of the flag word is cleared, or else bit 7 cleared and bit 8 set (an
    // entry with neither is traced and left); the new words are written back into the map and, with
    // empty root ids, to the current alarms under the alarm log's mutex (held around that write alone;
    // no lock of this library is taken while it is held). FM_OK.
    long doRaiseCorAlarm(std::map<int32_t, CorAlmAttr_t>& corAlms);

    // --- Self-check and duration alarms (alm_operate_task_selfcheck.cpp) ---
    // Makes a host service write its memory or table information, by key: "curAlmInfo",
    // "logTableInfo", "eventTableInfo", "fdnManagerInfo"; "autoCheck" writes the running-data check
    // file; "All" does all five in that order. Any other key (the match is case-sensitive) does
    // nothing. FM_OK; FM_EXCEPTION when an exception ended the work.
    int outPutMemInfo(const std::string& key) const;
    // Writes the running-data check file "check_running_data.log" in the host's debug folder: the
    // three checks below between a begin and an end line. The file is written whole under a new name
    // and then put in place of the previous one, so a reader never sees a partial file and a name
    // planted there is replaced, not followed. When the file cannot be written the previous one
    // stays; when it cannot even be created, no check runs.
    void autoCheckRunningExceptionData() const;
    // The checks, each writing its section to the stream. An exception is traced and leaves the
    // stream failed (badbit), so a writer knows the output is incomplete.
    // Current alarms in memory against the rows of "tbl_cur_alm"; nothing when the count of rows
    // cannot be read.
    void checkCurAmInMemAndDB(std::ostream& out) const;
    // Every current alarm's log id against the merged alarm lists, up to the first one missing.
    void checkCurAlmWithAlmList(std::ostream& out) const;
    // The occurrence counts of the current alarms and the merged lists, as the host's check writes them.
    void checkAlmListOccurCount(std::ostream& out) const;
    // Rebuilds the set of duration alarms from the merged alarm lists and replaces the old set whole
    // (on a failure the old set stays). FM_OK, or FM_EXCEPTION.
    int checkDurationAlm();

    // --- NE FDN update (alm_operate_task_nefdn.cpp) ---
    // Moves an NE to its new FDN: the request's name-value pairs ("oldFdn", "oldNeFdn", "newFdn",
    // "newNeFdn", "oldNEType", "newNEType", "startTime"). With the receive thread paused, the new NE
    // FDN gets an id, the FDN ids and current alarms under the old FDN move, the change is queued
    // for the records still to be received, and clear and merge matching are told; the alarm and
    // event logs are rewritten later by a job on the task manager's worker. FM_OK, also when no FDN
    // lies under the old FDN (then only the change is queued); FM_FAIL when a name is missing (nothing
    // done), when the new NE FDN gets no id (nothing queued), when the receive task is gone at
    // shutdown, or on an exception. Fetching is resumed on every path. Calls are serialised.
    long updateNefdn(const std::list<FMNameValue_t>& request);
    // The FDN text of an integer FDN id, or an empty text.
    std::string getStrFdn(int32_t id) const;
    // Drops the backup of old FDN ids that updateNefdn makes.
    void clearOldFdnIdBack();

    // --- Statistics, queries and synchronisation settings (alm_operate_task_stat.cpp) ---
    // Only the statistics check the client's right; the look-ups and the settings writes check none,
    // so a host servant checks the client's right before it calls them. No exception leaves any of
    // them: FM_EXCEPTION (isLCTSyncSwitchOn: false).

    // Alarm statistics by the statistic service, after the right check of "Alm_Statistic" (a refusal
    // returns the check's code, audited by the check alone). With `audit` 1 the statistic is audited
    // (kind 10) with its result. The statistic's code.
    int Statistic(const ClientOPInfo_t& client, const StatItem_t& item, const TargetConditionCode& condition,
                  StatRlt_t& result, int first, int second, int audit) const;
    int Statistic(const ClientOPInfo_t& client, const StatItem_t& item, const TargetConditionCode& condition,
                  StatItemRec_t& result, int audit) const;
    // Appends the alarms of the NE (by NE FDN) with the device serial numbers, the current ones first
    // and then, for the numbers no current alarm has, those of the alarm log; `notFound` receives the
    // numbers found in neither. By the distinct numbers given: all found FM_OK, none FM_FAIL, else
    // FM_HOK; the alarm log's code when it fails.
    long GetAlmsByNefdnDevcsns(const ClientOPInfo_t& client, const std::string& neFdn,
                               const std::list<int32_t>& devCsns, std::list<AlmRecord_t>& found,
                               std::list<int32_t>& notFound) const;
    // Deletes the current alarms of a renewed NE (by NE oid). FM_OK; FM_FAIL for an empty oid.
    int neRenew(const std::string& neOid) const;
    // Appends the log ids of the current alarms of the FDN; `flag` goes to the store. FM_OK; FM_FAIL
    // for an empty FDN.
    long getLogIDByFdn(const std::string& fdn, std::list<int32_t>& logIds, bool flag) const;
    // Queues the NE for alarm synchronisation: the synchronisation task's answer, or FM_OK with
    // nothing queued while the host has published no task.
    long addSyncNEFdn(const std::string& neFdn);
    // Stores the alarm-list lifetime and audits it (kind 18) with the store's code. FM_OK, or FM_FAIL
    // whatever the store's failure.
    long setAlmListExpireTime(const ClientOPInfo_t& client, int32_t expireTime);
    // Stores the NE automatic-synchronisation attributes in the database, then in memory, and audits
    // them (kind 24) with the memory table's code, which it returns. A failed database write returns
    // its code with nothing else done.
    long setNESynAttr(const ClientOPInfo_t& client, const std::list<FMNameValue_t>& attrs);
    // The settings service's attributes and LCT synchronisation switch, and its codes.
    long getNESynAttr(const ClientOPInfo_t& client, std::list<FMNameValue_t>& attrs);
    long setLCTSyncSwitch(const ClientOPInfo_t& client, int on);
    long getLCTSyncSwitch(const ClientOPInfo_t& client, int& on);
    // True when the switch reads 1; false when it is off or cannot be read.
    bool isLCTSyncSwitchOn();

  private:
    friend struct test::CAlmOperateTaskPeer;

    // --- Core (alm_operate_task.cpp) ---
    CAlmOperateTask();

    static std::atomic<CAlmOperateTask*> m_pAlmOperateTask;
    static ACE_Thread_Mutex m_instMutex;  // guards creation and destruction

    // Groups the alarms per NE (exact `nefdn` text), in the order of each NE's first alarm; the
    // handles are shared. Appends to `groups`.
    void ClassifyAlarm(const AlmList& alarms, std::list<NEAlarmClassify>& groups) const;
    // Checks one NE's alarms through its device plug-in (the product plug-in, then the platform
    // plug-in when the product one is missing or does not handle the NE). The answer of the last
    // plug-in called, or FM_FAIL when none could be had; `fdn` receives the NE's FDN, `missing` the
    // plug-ins' output.
    long operateNEAlms(const ITOpInfo& opInfo, NEAlarmClassify group, std::list<int32_t>& missing,
                       std::string& fdn) const;
    // Clears one NE's alarms through its device plug-in, chosen the same way by the NE oid. False
    // when not even the platform plug-in exists (no plug-in was called then); else `answer` is the
    // last plug-in's answer and `cleared` the plug-ins' output.
    bool clearNEAlmsByPlugin(const ITOpInfo& opInfo, NEAlarmClassify& group, std::list<int32_t>& cleared,
                             int& answer) const;

    std::unique_ptr<Norvem::EventSupplierProxy> m_pEventSupplier;  // null until Init succeeds

    // --- Clearing (alm_operate_task_clear.cpp) ---
    // The work of clearDevAlarm; exceptions pass to the caller.
    void doClearDevAlarm(const ITOpInfo& opInfo, const AlmList& alarms, std::list<int32_t>& logIds,
                         FailMap_t& failMap) const;

    // --- Existence checks (alm_operate_task_check.cpp) ---
    // The work of checkAlarmToDevice, on a list of its own (a caller that gives its list up saves a
    // copy); exceptions pass to the caller.
    void doCheckAlarmToDevice(const ITOpInfo& opInfo, AlmList alarms, std::list<int32_t>& toClear,
                              long& checked, FailMap_t& failMap, long& neCount) const;
    // Adds to `missing` (and `inMissing`) the log id of every alarm the shield wants gone that is not
    // there yet.
    void filterByShieldRule(const AlmList& alarms, std::list<int32_t>& missing,
                            std::set<int32_t>& inMissing) const;

    // --- Comments and manual notification (alm_operate_task_comment.cpp) ---
    // Sends the comment-change event of a manual notification (type 3, else FM_PARA_ERROR with
    // nothing sent) through the task's supplier; without one nothing is sent. FM_OK, FM_FAIL when
    // building or sending threw.
    long sendCommentChangeEvent(int logType, int type, int32_t csn) const;

    // --- Alarm-list lock (alm_operate_task_lock.cpp) ---
    // Sends one comment-change event of the type (4 or 5, else FM_PARA_ERROR) per alarm, in list
    // order; an alarm whose event cannot be built or sent is traced and the rest still go. Without a
    // supplier nothing is sent, but the alarms count as announced. By the alarms announced: all
    // FM_OK (also for none), none FM_FAIL, else FM_HOK.
    long notifyChangeLockIdentifier(const AlmList& alarms, int type) const;

    // --- Batch operations (alm_operate_task_batch.cpp) ---
    // The operation key of a batch's operation type; FM_PARA_ERROR (key unchanged) for a type with
    // no operation.
    int getAccID(int type, std::string& key) const;
    // Keeps of `ids` (log ids, or list ids with `byListId`) those whose current alarms the token's
    // user may operate on under the key, in visiting order, and files the others under
    // FM_NO_MO_RIGHT. A list id stays only when every alarm of the list is allowed, and stays or is
    // filed once. An id with no current alarm leaves the ids and is filed nowhere.
    void filterByMORight(bool byListId, std::list<int32_t>& ids, const std::string& key,
                         const SecurityToken& token, FailMap_t& failMap) const;
    // Appends the names of the first 20 NEs (by oid), each followed by two blanks, an NE without a
    // name by its FDN; " ..." when there are more.
    void AddNeName2String(std::string& text, const std::list<std::string>& oids) const;

    // --- Attribute changes (alm_operate_task_attr.cpp) ---
    // Hands the match keys of the alarms before and after a change to merge matching, then clear
    // matching.
    void sendChangeKeyToPre(const AlmList& before, const AlmList& after) const;

    // --- Correlated alarms (alm_operate_task_correlated.cpp) ---
    // Adds the root's csn to the masked alarm's "RootId" within its limits and sets the correlation
    // flags of both; nothing changes when either handle is empty or the limits would break.
    void modifyFlagsAndRootId(AlmPtr root, AlmPtr masked) const;
    // Appends the changes that write the root's flag word and the masked alarm's flag word and root
    // id; an empty handle adds none.
    void tranlateAlm2AttrList(AlmPtr root, AlmPtr masked, std::list<AlarmAttribute_t>& attrs) const;

    // --- Self-check and duration alarms (alm_operate_task_selfcheck.cpp) ---
    // The alarms counted as duration alarms. The mutex is held for a whole rebuild, across the host's
    // walk of the alarm lists; no other lock of this library is taken under it.
    struct DurationAlarms {
        ACE_Thread_Mutex m_durationMutex;
        std::set<long> m_durationAlmIds;
    };
    DurationAlarms m_duration;

    // --- NE FDN update (alm_operate_task_nefdn.cpp) ---
    // Queues the job that rewrites the alarm and event logs (a copy of the ids, set and map).
    void sendUpdateNefdnAsynMsg(int32_t newNeFdnId, int32_t newNeType, int32_t oldNeFdnId,
                                const std::set<int32_t>& fdnIds,
                                const std::map<int32_t, int32_t>& changed) const;

    // Held by updateNefdn from the pause of the receive thread to the queuing of its job: the pause is
    // one flag, so a second update must not resume fetching in the middle of the first one's move.
    // Taken before the receive task's m_mutex (inside setFetchAlmFlag and setUpdateNefdnEnd), which
    // the receive thread holds without ever taking this one.
    ACE_Thread_Mutex m_nefdnMutex;
};

// The argument of the log-rewriting job of an NE FDN update; the job frees it.
struct UpdateNefdnParams {
    int32_t newNeFdnId;
    int32_t newNeType;
    int32_t oldNeFdnId;
    std::set<int32_t> fdnIds;               // the FDNs under the old FDN
    std::map<int32_t, int32_t> changedIds;  // old to new, as the FDN manager moved them
};

// The job: stores the current alarms, then moves the alarm log's and the event log's rows to the new
// NE FDN id and changed ids; a failed step is traced and the later ones still run. Takes and frees
// the block. FM_OK whenever a block is given, FM_FAIL for null.
extern "C" FMTASK_API int32_t updateNefdnInAlarmEventLogs(void* pParams);

}  // namespace Norvfm
