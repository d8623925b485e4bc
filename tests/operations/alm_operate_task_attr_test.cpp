/*
 * Checks how CAlmOperateTask changes attributes of alarms and events, mostly through
 * setAlarmAttribute. The log type picks the store; a change to current alarms goes to the current
 * store first, and csns not found there are handed over to the alarm log. Each entry of the change
 * list counts as one success or failure, and the totals decide between FM_OK, FM_HOK and FM_FAIL.
 * The tests read back the records, the journal of store calls, the fail map and the messages sent.
 * Stores, senders and stop flags with special behaviour are put in place with Install.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fm_common/rec_string_map.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_persistence/merge_match_mgr.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"

namespace Norvfm {
namespace test {
namespace {

using Pairs = std::list<FMNameValue_t>;

// Builds one entry of the change list: its pairs apply to each of its csns. Either list may be
// empty, and some tests depend on that.
AlarmAttribute_t Attr(std::list<int32_t> csns, Pairs pairs) {
    AlarmAttribute_t attr;
    attr.lstCsn = std::move(csns);
    attr.lstNV = std::move(pairs);
    return attr;
}

class AttrTest : public OperateTaskTest {
  protected:
    // The csn doubles as the log id. para8 is the flag word whose value before a change is later
    // passed on as the old flag. The row goes to the log installed at this moment, so a test that
    // replaces the log must do so first.
    static AlmPtr LogRow(int32_t csn, uint32_t para8 = 0) {
        AlmPtr row(new AlmRecord_t);
        row->csn = row->logId = csn;
        row->para8 = para8;
        CAlarmLogMgr::instance()->AddRow(row);
        return row;
    }
    // The same for the event log. A test that keeps the pointer sees later changes of the row
    // through it.
    static AlmPtr EventRow(int32_t csn) {
        AlmPtr row(new AlmRecord_t);
        row->csn = row->logId = csn;
        row->category = ALM_CATEGORY_EVENT;
        CEventLogMgr::instance()->AddRow(row);
        return row;
    }
    static std::vector<CFMMessageSendTool::FaultPostProcess> PostProcesses() {
        return CFMMessageSendTool::instance()->FaultPostProcesses().Recent();
    }
    static std::vector<CurAlmMgr::ChangeFlagCall> ChangeFlags() { return Store().ChangeFlagCalls().Recent(); }
    // The attribute calls to the stores, in order.
    static std::vector<std::string> StoreTrail() {
        std::vector<std::string> trail;
        // rfind with position 0 matches at the start only, so this is a test for a prefix. Calls
        // of other components, such as the match managers, stay out, and a test can compare the
        // whole trail.
        for (const std::string& call : host::CallJournal::instance()->Calls())
            if (call.rfind("CurAlmMgr::", 0) == 0 || call.rfind("CAlarmLogMgr::", 0) == 0 ||
                call.rfind("CEventLogMgr::", 0) == 0)
                trail.push_back(call);
        return trail;
    }
    // The log type is a number held in a char, so 1 and not '1'. Reporting is on unless a test
    // turns it off, and the client is left empty.
    long Set(char logType, const std::list<AlarmAttribute_t>& attrs, bool report = true,
             bool passThrough = false) {
        return Task().setAlarmAttribute(ClientOPInfo_t(), logType, attrs, m_failMap, report, passThrough);
    }

    // Set does not clear it, so the failures of several calls in one test add up here.
    FailMap_t m_failMap;
};

// --- Level changes ---

struct LevelCase {
    const char* name;
    std::list<int32_t> csns;
    const char* value;
    const char* trace;
};

class LevelCheckTest : public AttrTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelCheckTest, RefusedLevelIsSkippedAndSendsNothing) {
    const LevelCase& c = GetParam();
    AddAlarm(1)->level = 3;
    AddAlarm(2)->level = 3;
    // Two entries, the first of them refused: 1 of 2 succeeded, which gives FM_HOK and the numbers
    // in the trace. Entries are counted, not csns.
    EXPECT_EQ(Set(1, {Attr(c.csns, {{"AlmLevel", c.value}}), Attr({2}, {{"AlmLevel", "2"}})}), FM_HOK);
    EXPECT_TRUE(Traced(TRACE_ERROR, c.trace));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute HOK,expect: 2, succeed: 1"));
    EXPECT_EQ(Store().FindAlarm(1)->level, 3);
    EXPECT_EQ(Store().FindAlarm(2)->level, 2);
    EXPECT_EQ(StoreTrail(), std::vector<std::string>{"CurAlmMgr::setAlarmAttrByLogId 2"})
        << "the skipped change reaches no store";
}

TEST_P(LevelCheckTest, TwoRefusedLevelsFail) {
    const LevelCase& c = GetParam();
    AddAlarm(1)->level = 3;
    // With both entries refused there are 0 successes, and the result drops from FM_HOK to
    // FM_FAIL.
    EXPECT_EQ(Set(1, {Attr(c.csns, {{"AlmLevel", c.value}}), Attr(c.csns, {{"AlmLevel", c.value}})}),
              FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute fail"));
    EXPECT_TRUE(StoreTrail().empty());
    EXPECT_TRUE(PostProcesses().empty());
    EXPECT_EQ(Store().FindAlarm(1)->level, 3);
}

// 257 cut to eight bits would be 1, so the level has to be checked as a full number before it is
// narrowed. 99999999999 exceeds the largest 32-bit int, 2147483647, and is traced like a text that
// is no number. In NoCsn the value is good and the empty csn list is the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Values, LevelCheckTest,
    ::testing::Values(
        LevelCase{"NoCsn", {}, "2", "CAlmOperateTask::setAlarmAttribute,lstCsn.empty Failed!"},
        LevelCase{"NotANumber", {1}, "abc", "CAlmOperateTask::setAlarmAttribute invalid level!"},
        LevelCase{"NotConfigured", {1}, "9", "CAlmOperateTask::setAlarmAttribute, invalid level:9"},
        LevelCase{"WrapsToAValidChar", {1}, "257", "CAlmOperateTask::setAlarmAttribute, invalid level:257"},
        LevelCase{"TooBigForAnInt", {1}, "99999999999", "CAlmOperateTask::setAlarmAttribute invalid level!"}),
    CaseName<LevelCase>);

TEST_F(AttrTest, LevelTableDecides) {
    AddAlarm(1)->level = 3;
    // In the table above 9 is refused and 2 accepted; with these levels it is the other way round,
    // so the operation takes the valid levels from the map and not from constants.
    CRecStringMap::Instance()->SetAlmLevels({3, 9});
    EXPECT_EQ(Set(1, {Attr({1}, {{"AlmLevel", "9"}})}), FM_OK);
    EXPECT_EQ(Store().FindAlarm(1)->level, 9);
    EXPECT_EQ(Set(1, {Attr({1}, {{"AlmLevel", "2"}})}), FM_FAIL);
    EXPECT_EQ(Store().FindAlarm(1)->level, 9);
}

// --- Log types ---

struct LogTypeCase {
    const char* name;
    char logType;
    // These two say which of the records with csn 1 must get the new level.
    bool currentChanged;
    bool eventChanged;
};

class LogTypeTest : public AttrTest, public ::testing::WithParamInterface<LogTypeCase> {};

TEST_P(LogTypeTest, ValidLevelGoesToItsStore) {
    const LogTypeCase& c = GetParam();
    // An alarm and an event share csn 1, so the log type alone decides which one changes. An
    // untouched event must still show level 0.
    AddAlarm(1)->level = 3;
    AlmPtr event = EventRow(1);
    // Reporting is off and pass-through is on; the current store records the flag it receives,
    // which is checked below.
    EXPECT_EQ(Set(c.logType, {Attr({1}, {{"AlmLevel", "2"}})}, false, true), FM_OK);
    EXPECT_EQ(Store().FindAlarm(1)->level, c.currentChanged ? 2 : 3);
    EXPECT_EQ(event->level, c.eventChanged ? 2 : 0);
    if (c.currentChanged) {
        EXPECT_EQ(Store().PassThroughFlags().Recent(), std::vector<bool>{true});
    }
}

// Log type 3 is expected to act on the same store as 1.
INSTANTIATE_TEST_SUITE_P(Types, LogTypeTest,
                         ::testing::Values(LogTypeCase{"CurrentAlarms", 1, true, false},
                                           LogTypeCase{"Events", 2, false, true},
                                           LogTypeCase{"CurrentAlarmsToo", 3, true, false}),
                         CaseName<LogTypeCase>);

TEST_F(AttrTest, UnknownLogTypeStopsAtOnce) {
    AddAlarm(1);
    AddAlarm(2);
    // A good call first, whose change must survive the failing call after it.
    EXPECT_EQ(Set(1, {Attr({1}, {{"RootId", "7"}})}), FM_OK);
    // Both csns exist, so the log type is what makes the call fail. The trail below still holds
    // nothing but the call made before.
    EXPECT_EQ(Set(4, {Attr({1}, {{"RootId", "8"}}), Attr({2}, {{"RootId", "8"}})}), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmOperateTask::setAlarmAttribute, invalid logType:4"));
    EXPECT_EQ(Store().FindAlarm(1)->getRootId(), "7") << "changes made before stay made";
    EXPECT_EQ(Store().FindAlarm(2)->getRootId(), "");
    EXPECT_EQ(StoreTrail(), std::vector<std::string>{"CurAlmMgr::setAlarmAttrByLogId 1"});
}

TEST_F(AttrTest, NoChangesFail) {
    // An empty list has no success to count, so it is a failure and not a case of nothing to do.
    EXPECT_EQ(Set(1, {}), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute fail"));
}

TEST_F(AttrTest, ChangeWithoutPairsIsStillApplied) {
    AddAlarm(1);
    // The empty pair list is traced as an error, yet the entry goes to the store and counts as a
    // success.
    EXPECT_EQ(Set(1, {Attr({1}, {})}), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute, lstNV is empty!"));
    EXPECT_EQ(StoreTrail(), std::vector<std::string>{"CurAlmMgr::setAlarmAttrByLogId 1"});
}

TEST_F(AttrTest, StopBeforeTheSecondChangeCountsTheWholeList) {
    // Lets the first entry through and stops the second. One success is measured against the two
    // entries given, hence FM_HOK; measured against the one entry tried it would be FM_OK.
    CFMServiceFlag::Install(std::make_unique<StopsAfter>(1));
    AddAlarm(1);
    AddAlarm(2);
    EXPECT_EQ(Set(1, {Attr({1}, {{"RootId", "7"}}), Attr({2}, {{"RootId", "7"}})}), FM_HOK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute, the system is stopping!"));
    EXPECT_EQ(Store().FindAlarm(1)->getRootId(), "7");
    EXPECT_EQ(Store().FindAlarm(2)->getRootId(), "");
}

TEST_F(AttrTest, StopBeforeAnyChangeFails) {
    // The stop is seen before the first entry: 0 of 1 gives FM_FAIL, and no store is called.
    CFMServiceFlag::Install(std::make_unique<StopsAfter>(0));
    AddAlarm(1);
    EXPECT_EQ(Set(1, {Attr({1}, {{"RootId", "7"}})}), FM_FAIL);
    EXPECT_TRUE(StoreTrail().empty());
}

// --- Match keys ---

struct KeyCase {
    const char* name;
    char logType;
    Pairs pairs;
    // Where this is false the test ends early and the two key texts are not used.
    bool keysSent;
    const char* clearKey;  // the one clear pair expected, name -> value
    const char* mergeKey;
};

class MatchKeyTest : public AttrTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MatchKeyTest, FirstPairDecides) {
    const KeyCase& c = GetParam();
    AlmPtr alarm = AddAlarm(1);
    // Known values before the change: 70 shows up in the clear key and x in the merge key, so each
    // case can tell which key moved.
    alarm->devCsn = 70;
    alarm->extendInfo = "x";
    EventRow(1);
    EXPECT_EQ(Set(c.logType, {Attr({1}, c.pairs)}), FM_OK);
    const auto merges = CFMMergeMatchMgr::instance()->Calls().Recent();
    const auto clears = CFMClearMatchMgr::instance()->Calls().Recent();
    if (!c.keysSent) {
        EXPECT_TRUE(merges.empty());
        EXPECT_TRUE(clears.empty());
        return;
    }
    // Both managers are told, the merge manager first; this check fixes the order.
    EXPECT_EQ(
        host::CallJournal::instance()->CallsOf("CFM"),
        (std::vector<std::string>{"CFMMergeMatchMgr::processEvent 11", "CFMClearMatchMgr::processEvent 12"}));
    ASSERT_EQ(merges.size(), 1u);
    ASSERT_EQ(clears.size(), 1u);
    // A pair carries the old key as its name and the new key as its value.
    const std::string clear = clears[0].pairs.front().name + " -> " + clears[0].pairs.front().value;
    const std::string merge = merges[0].pairs.front().name + " -> " + merges[0].pairs.front().value;
    EXPECT_EQ(clear, c.clearKey);
    EXPECT_EQ(merge, c.mergeKey);
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CAlmOperateTask::sendChangeKeyToPre almListBf.size:1, matchInfoList:1"));
}

// DevCsn from 70 to 71 alters the clear key and leaves the merge key alone, ExtendInfo does the
// reverse; both keys are sent in either case, the unaltered one with two equal sides. In the last
// case DevCsn stands second, behind RootId, and nothing is sent. For events nothing is sent even
// with DevCsn first.
INSTANTIATE_TEST_SUITE_P(
    FirstPairs, MatchKeyTest,
    ::testing::Values(
        KeyCase{
            "DevCsnOnCurrent", 1, {{"DevCsn", "71"}}, true, "1001/70 -> 1001/71", "1001/0/0/x -> 1001/0/0/x"},
        KeyCase{"ExtendInfoOnCurrent",
                1,
                {{"ExtendInfo", "y"}},
                true,
                "1001/70 -> 1001/70",
                "1001/0/0/x -> 1001/0/0/y"},
        KeyCase{"DevCsnOnCurrentToo",
                3,
                {{"DevCsn", "71"}},
                true,
                "1001/70 -> 1001/71",
                "1001/0/0/x -> 1001/0/0/x"},
        KeyCase{"DevCsnOnEvents", 2, {{"DevCsn", "71"}}, false, "", ""},
        KeyCase{"DevCsnAsSecondPair", 1, {{"RootId", ""}, {"DevCsn", "71"}}, false, "", ""}),
    CaseName<KeyCase>);

// --- Reporting changed log records ---

TEST_F(AttrTest, PostProcessingOnlyForChangedLogRecords) {
    AddAlarm(1);
    LogRow(5);
    EXPECT_EQ(Set(1, {Attr({1}, {{"RootId", "9"}})}), FM_OK);
    EXPECT_TRUE(PostProcesses().empty()) << "current alarms are reported by their own service";

    // Alarm 1 is current and 5 exists only in the log, so this entry is split: 1 is changed in the
    // current store, 5 is handed over to the log, and the message carries 5 alone.
    EXPECT_EQ(Set(1, {Attr({1, 5}, {{"RootId", "9"}})}), FM_OK);
    const auto sent = PostProcesses();
    ASSERT_EQ(sent.size(), 1u);
    // This is the message code, as the trace below shows, and not the csn, which happens to have
    // the same value.
    EXPECT_EQ(sent[0].code, 5);
    EXPECT_EQ(sent[0].flags.curAlmFlag + sent[0].flags.almLogFlag + sent[0].flags.evtLogFlag, 0);
    EXPECT_TRUE(sent[0].flag);
    ASSERT_EQ(sent[0].records.size(), 1u);
    EXPECT_EQ(sent[0].records.front()->csn, 5);
    EXPECT_EQ(sent[0].records.front()->getRootId(), "9");
    EXPECT_EQ(sent[0].records.front()->alarmEventFlag, 1);
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CAlmOperateTask::setAlarmAttribute, the code of massage is: 5, rec size: 1"));

    EXPECT_EQ(Set(1, {Attr({5}, {{"RootId", "8"}})}, false), FM_OK);
    EXPECT_EQ(PostProcesses().size(), 1u) << "nothing reported without the report flag";
}

TEST_F(AttrTest, EventChangesAreReportedWithoutOldWords) {
    EventRow(3);
    // For events -1 is passed where the old flag word would be. A change in the alarm log passes
    // the earlier word there, or 0 if para8 was not part of the change.
    EXPECT_EQ(Set(2, {Attr({3}, {{"para8", "64"}})}), FM_OK);
    ASSERT_EQ(PostProcesses().size(), 1u);
    const auto flags = ChangeFlags();
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].csn, 3);
    EXPECT_EQ(flags[0].oldFlag, -1);
    EXPECT_EQ(flags[0].newFlag, 64u);
}

TEST_F(AttrTest, UnknownEventFails) {
    // The trace shows the store's own return value, while the fail map files the csn under
    // FM_REC_NOT_FOUND. A missing event makes its entry fail, unlike a csn that is missing from
    // the current alarms and the log.
    EXPECT_EQ(Set(2, {Attr({3}, {{"para8", "64"}})}), FM_FAIL);
    EXPECT_TRUE(
        Traced(TRACE_ERROR,
               "CAlmOperateTask::setEvtLogAttr, CEventLogMgr::instance ()->setAlmAttr fail, Rtn: 33002"));
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_REC_NOT_FOUND, {3}}}));
}

// --- Hand-over of alarms no longer current ---

TEST_F(AttrTest, HandOverWritesOutDumpingAlarmsFirst) {
    AddAlarm(1);
    LogRow(5, 64);
    Store().SetDumpingLogs(true);
    EXPECT_EQ(Set(1, {Attr({1, 5}, {{"para8", "128"}})}), FM_OK);
    // The order matters: the current store is tried, dumping alarms are written out, and only then
    // is the log queried and changed, since an earlier query could miss a record not yet written.
    // The query with csn 5 alone fetches the old words, the one with selector 3 the records after
    // the change.
    EXPECT_EQ(StoreTrail(),
              (std::vector<std::string>{"CurAlmMgr::setAlarmAttrByLogId 1,5", "CurAlmMgr::isDumpingLogs 5",
                                        "CurAlmMgr::storeIntoDB 2", "CAlarmLogMgr::queryByIndex 5",
                                        "CAlarmLogMgr::setAlmAttr 5", "CAlarmLogMgr::queryByIndex 3 5"}));
    const auto flags = ChangeFlags();
    // One entry, for the log record: 64 before the change and 128 after it. Alarm 1 got the same
    // change in the current store and has no entry here.
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].csn, 5);
    EXPECT_EQ(flags[0].oldFlag, 64);
    EXPECT_EQ(flags[0].newFlag, 128u);
    EXPECT_EQ(Store().FindAlarm(1)->para8, 128u);
}

TEST_F(AttrTest, HandOverWithoutDumpingWritesNothingOut) {
    LogRow(5);
    EXPECT_EQ(Set(1, {Attr({5}, {{"RootId", "1"}})}, false), FM_OK);
    EXPECT_EQ(Store().StoreIntoDBCount(), 0u);
    // isDumpingLogs is asked here too; with the answer no, storeIntoDB is left out of the
    // sequence.
    EXPECT_EQ(StoreTrail(),
              (std::vector<std::string>{"CurAlmMgr::setAlarmAttrByLogId 5", "CurAlmMgr::isDumpingLogs 5",
                                        "CAlarmLogMgr::setAlmAttr 5"}))
        << "no query without the report flag";
}

TEST_F(AttrTest, OldFlagWordsPerCsn) {
    LogRow(5, 1);
    LogRow(6, 2);
    EXPECT_EQ(Set(1, {Attr({5, 6}, {{"para8", "512"}})}), FM_OK);
    // Collected by csn so that the check does not depend on the order of the calls.
    std::map<int32_t, long> old;
    for (const auto& call : ChangeFlags()) old[call.csn] = call.oldFlag;
    EXPECT_EQ(old, (std::map<int32_t, long>{{5, 1}, {6, 2}}));
    // Both records travel in one message.
    EXPECT_EQ(PostProcesses().at(0).records.size(), 2u);
}

TEST_F(AttrTest, WithoutFlagChangeTheOldWordIsZero) {
    LogRow(5, 1);
    EXPECT_EQ(Set(1, {Attr({5}, {{"RootId", "3"}})}), FM_OK);
    ASSERT_EQ(ChangeFlags().size(), 1u);
    // The row's word is 1, but the change does not touch para8, so 0 is passed and not the word.
    EXPECT_EQ(ChangeFlags()[0].oldFlag, 0);
}

// An alarm log whose before-query misses one csn.
class LogMissingBefore : public CAlarmLogMgr {
  public:
    explicit LogMissingBefore(int32_t missing) : m_missing(missing) {}
    // Runs the base query and then drops one csn but keeps the result, so the caller sees success
    // with an incomplete map. The using line below brings back the overload with the selector,
    // which this override would otherwise hide by name.
    int32_t queryByIndex(const std::list<int32_t>& csns, std::map<int32_t, AlmRecord_t>& records,
                         FailMap_t& failMap) override {
        const int32_t result = CAlarmLogMgr::queryByIndex(csns, records, failMap);
        records.erase(m_missing);
        return result;
    }
    using CAlarmLogMgr::queryByIndex;

  private:
    int32_t m_missing;
};

TEST_F(AttrTest, RecordMissingBeforeKeepsItsOwnWord) {
    CAlarmLogMgr::Install(std::make_unique<LogMissingBefore>(6));
    LogRow(5, 1);
    LogRow(6, 2);
    EXPECT_EQ(Set(1, {Attr({5, 6}, {{"para8", "512"}})}), FM_OK);
    EXPECT_TRUE(
        Traced(TRACE_ERROR, "CAlmOperateTask::setAlmLogAttr, query alarm in alarmMap failed, csn: 6"));
    std::map<int32_t, long> old;
    for (const auto& call : ChangeFlags()) old[call.csn] = call.oldFlag;
    // Csn 6 has no old word to look up, so its word after the change, 512, is passed as the old
    // one. A value carried over from csn 5 would show as 1.
    EXPECT_EQ(old, (std::map<int32_t, long>{{5, 1}, {6, 512}})) << "never the previous record's word";
}

// An alarm log whose after-query reports failure but returns what it found.
class LogFailingAfter : public CAlarmLogMgr {
  public:
    // Only the overload with the selector fails, so the query of the old words still works. The
    // records are filled in before FM_FAIL is returned.
    int32_t queryByIndex(int selector, const std::list<int32_t>& csns, std::list<AlmRecord_t>& records,
                         FailMap_t& failMap) override {
        CAlarmLogMgr::queryByIndex(selector, csns, records, failMap);
        return FM_FAIL;
    }
    using CAlarmLogMgr::queryByIndex;
};

TEST_F(AttrTest, FailedAfterQueryStillReportsWhatItFound) {
    CAlarmLogMgr::Install(std::make_unique<LogFailingAfter>());
    LogRow(5, 1);
    // The row is already changed when the second query fails, so the entry remains a success and
    // the message goes out with the record that was found, para8 now 2.
    EXPECT_EQ(Set(1, {Attr({5}, {{"para8", "2"}})}), FM_OK);
    EXPECT_TRUE(
        Traced(TRACE_ERROR, "CAlmOperateTask::setAlmLogAttr, query _afterChange alarm fail, Rtn: 33002"));
    ASSERT_EQ(PostProcesses().size(), 1u);
    EXPECT_EQ(PostProcesses()[0].records.front()->para8, 2u);
}

TEST_F(AttrTest, NoneInTheLogFailsTheLogChangeOnly) {
    AddAlarm(1);
    AlmList changed;
    // Called directly to see the result of the log change itself, which setAlarmAttribute does not
    // pass on. Csn 7 has no row, so the query for the old words fails and nothing is added to
    // changed.
    EXPECT_EQ(Task().setAlmLogAttr(Attr({7}, {{"para8", "2"}}), m_failMap, true, changed), FM_FAIL);
    EXPECT_TRUE(
        Traced(TRACE_ERROR, "CAlmOperateTask::setAlmLogAttr, query alarm para8 value fail, Rtn: 33002"));
    EXPECT_TRUE(changed.empty());

    EXPECT_EQ(Set(1, {Attr({1, 7}, {{"para8", "2"}})}), FM_OK) << "the current change still counts";
    EXPECT_EQ(Store().FindAlarm(1)->para8, 2u);
    EXPECT_TRUE(PostProcesses().empty());
}

// An alarm log whose before-query succeeds with nothing.
class LogFindingNothing : public CAlarmLogMgr {
  public:
    // Reports success and leaves the map as it is, so the caller has to look at the map to notice
    // that nothing was found.
    int32_t queryByIndex(const std::list<int32_t>&, std::map<int32_t, AlmRecord_t>&, FailMap_t&) override {
        return FM_OK;
    }
    using CAlarmLogMgr::queryByIndex;
};

TEST_F(AttrTest, EmptyBeforeQueryFailsTheLogChange) {
    CAlarmLogMgr::Install(std::make_unique<LogFindingNothing>());
    // The row does exist, so a write made in spite of the empty query would show in its para8.
    AlmPtr row = LogRow(5, 1);
    AlmList changed;
    EXPECT_EQ(Task().setAlmLogAttr(Attr({5}, {{"para8", "2"}}), m_failMap, true, changed), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR,
                       "CAlmOperateTask::setAlmLogAttr, query alarm para8 value fail, query no alarms!"));
    EXPECT_EQ(row->para8, 1u) << "nothing written";
}

TEST_F(AttrTest, CsnFoundNowhereIsFiledOnce) {
    // FM_OK although csn 7 is in neither store: the result says nothing about a hand-over that
    // failed, and a caller learns of it from the fail map.
    EXPECT_EQ(Set(1, {Attr({7}, {{"para8", "2"}})}), FM_OK);
    EXPECT_EQ(Set(1, {Attr({8}, {{"RootId", "2"}})}), FM_OK);
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_REC_NOT_FOUND, {7, 8}}}))
        << "7 by the before-query that ends its change, 8 by the log change alone, not by its queries";
}

TEST_F(AttrTest, FailedCurrentChangeCounts) {
    AddAlarm(1);
    // The current store refuses the value x for DevCsn. This is the only entry, so the result is
    // FM_FAIL; a csn that is merely absent from the current store does not have this effect.
    EXPECT_EQ(Set(1, {Attr({1}, {{"DevCsn", "x"}})}), FM_FAIL);
    EXPECT_TRUE(Traced(
        TRACE_ERROR,
        "CAlmOperateTask::setAlarmAttribute, CurAlmMgr::instance()->setAlarmAttribute fail, Rtn: 33021"));
}

// --- Exceptions ---

class ThrowingCurrentStore : public CurAlmMgr {
  public:
    // This is the first store call of a change to current alarms, so the exception arises before
    // the alarm log is reached.
    int32_t setAlarmAttrByLogId(const AlarmAttribute_t&, std::list<int32_t>&, ChangeOp&, bool,
                                bool) override {
        throw std::runtime_error("store down");
    }
};

class ThrowingSender : public CFMMessageSendTool {
  public:
    // Throws at the point where changed records are reported, after the store has done its part.
    int32_t sendFaultPostProcessMessage(int, const CurAlmLogOpFlag&, AlmList&, bool) override {
        throw std::runtime_error("sender down");
    }
};

TEST_F(AttrTest, ExceptionsStayInside) {
    CurAlmMgr::Install(std::make_unique<ThrowingCurrentStore>());
    AlmList changed;
    ChangeOp op;
    // setCurAlmAttr catches the exception itself and turns it into a return value.
    EXPECT_EQ(Task().setCurAlmAttr(Attr({1}, {{"RootId", "1"}}), m_failMap, true, op, changed, false),
              FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setCurAlmAttr, throw some exception!"));
    // For setAlarmAttribute the caught exception is one failed entry out of one, so the same fault
    // comes out as FM_FAIL here.
    EXPECT_EQ(Set(1, {Attr({1}, {{"RootId", "1"}})}), FM_FAIL);

    CFMMessageSendTool::Install(std::make_unique<ThrowingSender>());
    EventRow(3);
    // Log type 2 keeps clear of the throwing current store, so the exception comes from the
    // sender. It is caught by setAlarmAttribute itself, hence FM_EXCEPTION instead of a result
    // from the count of entries.
    EXPECT_EQ(Set(2, {Attr({3}, {{"RootId", "1"}})}), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute, throw some exception!"));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
