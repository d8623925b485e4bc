/*
 * Covers the life of a correlated alarm in CAlmOperateTask: it is tied to its root and later
 * raised again once its roots no longer hold it back. The tie is kept in two fields, the
 * comma-separated rootId and the flag word para8, which travel to the store as a list of attribute
 * changes. RaiseCorAlarm collects the masked alarms, looks for their roots in the current alarms
 * and then in the alarm log, drops those still held back and passes the rest to doRaiseCorAlarm
 * for writing. Tests set the clock and fill the store or log first; those on the write install
 * stores and logs that record, wait or throw.
 */
#include <ace/Guard_T.h>
#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fm_common/cor_alm_helpers.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/param_flag.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// The test clock is set to this second, so that ages such as 299 and 300 are exact.
constexpr int32_t kNow = 1700000000;
// Seconds that must have passed both since a root was cleared and since the masked alarm arrived.
constexpr long kPeriod = 300;
// Set while an alarm is masked; the raise takes it away. Of the other two, bit 7 is turned into
// bit 8 when bit 6 is not set.
constexpr uint32_t kBit6 = 1u << 6;
constexpr uint32_t kBit7 = 1u << 7;
constexpr uint32_t kBit8 = 1u << 8;

class CorrelatedTest : public OperateTaskTest {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        Os().SetNow(kNow);
    }

    // Builds a record that is in neither the store nor the log until a test puts it there. The log
    // id equals the csn, so that one number finds the alarm either way.
    static AlmPtr Handle(int32_t csn, const std::string& rootId = "", uint32_t para8 = 0) {
        AlmPtr alarm(new AlmRecord_t);
        alarm->csn = alarm->logId = csn;
        alarm->rootId = rootId;
        alarm->para8 = para8;
        return alarm;
    }
    // A correlated current alarm that arrived long ago, masked (bit 6).
    static AlmPtr CorAlarm(int32_t csn, const std::string& rootId, uint32_t para8 = kBit6) {
        // The handle shares its record with the store, so the fields set after adding are what the
        // task reads.
        AlmPtr alarm = AddAlarm(csn);
        alarm->rootId = rootId;
        alarm->para8 = para8;
        // 1000 seconds is well over kPeriod, so the arrival holds no alarm back unless a test sets
        // it anew.
        alarm->arrivedUtcTime = kNow - 1000;
        return alarm;
    }
    // A root: cleared `clearedAgo` seconds ago, or not cleared when negative.
    static void SetCleared(const AlmPtr& root, int32_t clearedAgo) {
        root->cleared = clearedAgo < 0 ? 0 : 1;
        // For example, 301 gives 1699999699, which is one second more than the period needs.
        root->clearUtcTime = clearedAgo < 0 ? 0 : kNow - clearedAgo;
    }
    // Raised takes both changes, an empty root id and bit 6 off; a half-written raise counts as
    // not raised. The alarm must be in the store, since the handle is used without a test.
    static bool Raised(int32_t csn) {
        const AlmPtr alarm = Store().FindAlarm(csn);
        return alarm->getRootId().empty() && !getParamFlag(alarm->para8, 6);
    }
};

// --- Root ids ---

struct RootIdCase {
    const char* name;
    // Root ids that the masked alarm already names, separated by commas.
    const char* current;
    int32_t root;
    const char* expected;
    // True also when the root was named before: the text stays the same but the flags are set.
    // False only when the root is refused.
    bool flagsSet;
};

class RootIdTest : public CorrelatedTest, public ::testing::WithParamInterface<RootIdCase> {};

TEST_P(RootIdTest, RootJoinsWithinTheLimits) {
    const RootIdCase& c = GetParam();
    // Both records start with an empty flag word, so a bit found afterwards was set by the call.
    AlmPtr root = Handle(c.root);
    AlmPtr masked = Handle(900, c.current);
    CAlmOperateTaskPeer::ModifyFlagsAndRootId(Task(), root, masked);
    EXPECT_EQ(masked->getRootId(), c.expected);
    EXPECT_EQ(getParamFlag(masked->para8, host::kMaskedAlarmFlagBit), c.flagsSet ? 1 : 0);
    EXPECT_EQ(getParamFlag(root->para8, host::kRootAlarmFlagBit), c.flagsSet ? 1 : 0);
    // A refusal leaves the root id and both flags alone, and the trace quotes the old text and the
    // refused root.
    if (!c.flagsSet) {
        EXPECT_TRUE(Traced(TRACE_PROGRESS,
                           std::string("CAlmOperateTask::modifyFlagsAndRootId, rootId' length longger "
                                       "than 32 or Sum bigger than 3. rootId:") +
                               c.current + "," + std::to_string(c.root)));
    }
}

// Two limits apply, three roots and 32 characters. Three ids of 10 digits with two commas make
// exactly 32 and pass. 14 + 1 + 14 + 1 + 4 makes 34 and is refused although it would be only the
// third root. "12,34,56" is short but full. Root 12 is compared with whole ids, so "123" does not
// count as a match.
INSTANTIATE_TEST_SUITE_P(Cases, RootIdTest,
                         ::testing::Values(RootIdCase{"ThirdRootJoins", "12,34", 56, "12,34,56", true},
                                           RootIdCase{"RootAlreadyNamed", "12,34", 34, "12,34", true},
                                           RootIdCase{"FourthRootRefused", "12,34,56", 78, "12,34,56", false},
                                           RootIdCase{"ThirtyTwoCharacters", "1000000001,1000000002",
                                                      1000000003, "1000000001,1000000002,1000000003", true},
                                           RootIdCase{"ThirtyFourCharacters", "12345678901234,12345678901234",
                                                      1234, "12345678901234,12345678901234", false},
                                           RootIdCase{"EmptyTakesTheRoot", "", 12, "12", true},
                                           RootIdCase{"PartOfANumberIsNoMatch", "123,4", 12, "123,4,12",
                                                      true}),
                         CaseName<RootIdCase>);

TEST_F(CorrelatedTest, EmptyHandleChangesNothing) {
    AlmPtr masked = Handle(900, "12");
    // An empty root handle has to be noticed before the masked alarm is touched, or it would be
    // flagged without a root.
    CAlmOperateTaskPeer::ModifyFlagsAndRootId(Task(), AlmPtr(), masked);
    EXPECT_EQ(masked->getRootId(), "12");
    EXPECT_EQ(masked->para8, 0u);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmOperateTask::modifyFlagsAndRootId, rootAlm or maskAlm is NULL."));
}

TEST_F(CorrelatedTest, AttributeListWritesFlagWordsAsUnsignedText) {
    std::list<AlarmAttribute_t> attrs;
    CAlmOperateTaskPeer::TranlateAlm2AttrList(Task(), Handle(10, "", 0x80000020u), Handle(20, "10", 64),
                                              attrs);
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_EQ(attrs.front().lstCsn, std::list<int32_t>{10});
    // 0x80000020 is 2147483648 + 32. Written through a signed int it would come out negative and
    // be a different text in the store.
    EXPECT_EQ(attrs.front().lstNV, (std::list<FMNameValue_t>{{"para8", "2147483680"}}));
    EXPECT_EQ(attrs.back().lstCsn, std::list<int32_t>{20});
    // The masked alarm carries its root id besides the flag word; the root has only the flag word
    // to change.
    EXPECT_EQ(attrs.back().lstNV, (std::list<FMNameValue_t>{{"para8", "64"}, {"RootId", "10"}}));

    // The list is appended to, not replaced: the two changes from above stay and alarm 30 adds the
    // third.
    CAlmOperateTaskPeer::TranlateAlm2AttrList(Task(), AlmPtr(), Handle(30), attrs);
    EXPECT_EQ(attrs.size(), 3u) << "an empty handle adds no change";
}

// --- Tying a masked alarm to its root ---

TEST_F(CorrelatedTest, MaskedAlarmIsTiedToItsRoot) {
    AddAlarm(10);
    AddAlarm(20)->rootId = "7";
    std::list<AlarmAttribute_t> attrs;
    // The masked alarm is given first and the root second, so the root has to be recognised by its
    // csn 10 and not by its place in the list.
    EXPECT_EQ(Task().modifyLogCorAlarmsASN(10, 1, {*Handle(20, "7"), *Handle(10)}, attrs), FM_OK);
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CAlmOperateTask::modifyLogCorAlarmsASN,  ulRootSerial:10, maskCsn:20"));
    EXPECT_EQ(attrs.size(), 2u);
    // The new root joins behind the one already named, which shows that an alarm may wait for
    // several roots.
    EXPECT_EQ(Store().FindAlarm(20)->getRootId(), "7,10");
    EXPECT_EQ(getParamFlag(Store().FindAlarm(20)->para8, host::kMaskedAlarmFlagBit), 1);
    EXPECT_EQ(getParamFlag(Store().FindAlarm(10)->para8, host::kRootAlarmFlagBit), 1);
    // Two changes mean two writes to the store, here both without pass-through.
    EXPECT_EQ(Store().PassThroughFlags().Recent(), (std::vector<bool>{false, false}));
}

TEST_F(CorrelatedTest, RootIdOverItsLimitsStillWritesTheUnchangedValues) {
    AddAlarm(10);
    AddAlarm(20)->rootId = "1,2,3";
    std::list<AlarmAttribute_t> attrs;
    // Root 10 would be the fourth and is refused, yet the call goes on to write. The word 4 comes
    // from the record handed in and replaces the one in the store, so the caller's records must be
    // up to date.
    EXPECT_EQ(Task().modifyLogCorAlarmsASN(10, 1, {*Handle(10), *Handle(20, "1,2,3", 4)}, attrs), FM_OK);
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_EQ(attrs.back().lstNV, (std::list<FMNameValue_t>{{"para8", "4"}, {"RootId", "1,2,3"}}));
    EXPECT_EQ(Store().FindAlarm(20)->para8, 4u);
}

// A tie needs a root and at least one masked alarm, so the size is tested before any change is
// built or written.
TEST_F(CorrelatedTest, FewerThanTwoRecordsFail) {
    AddAlarm(10);
    std::list<AlarmAttribute_t> attrs;
    EXPECT_EQ(Task().modifyLogCorAlarmsASN(10, 1, {*Handle(10)}, attrs), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::modifyLogCorAlarmsASN, Recs has err size:1"));
    EXPECT_TRUE(attrs.empty());
    EXPECT_TRUE(Journal("CurAlmMgr::setAlarmAttrByLogId").empty());
}

TEST_F(CorrelatedTest, LogTypeOutsideTheCharRangeWritesNothing) {
    AddAlarm(10);
    AddAlarm(20);
    std::list<AlarmAttribute_t> attrs;
    // 257 would narrow to 1, the current alarms.
    EXPECT_EQ(Task().modifyLogCorAlarmsASN(10, 257, {*Handle(10), *Handle(20)}, attrs), FM_FAIL);
    EXPECT_TRUE(attrs.empty());
    // An empty journal shows that the range test comes before the first write, not between the
    // two.
    EXPECT_TRUE(Journal("CurAlmMgr::setAlarmAttrByLogId").empty());
    EXPECT_EQ(Store().FindAlarm(20)->getRootId(), "");
}

// Neither alarm was added to the store or the log. Here the failed write becomes the result,
// unlike in doRaiseCorAlarm, which only traces it and returns FM_OK.
TEST_F(CorrelatedTest, FailedWriteIsTheResult) {
    std::list<AlarmAttribute_t> attrs;
    EXPECT_EQ(Task().modifyLogCorAlarmsASN(10, 2, {*Handle(10), *Handle(20)}, attrs), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::modifyLogCorAlarmsASN, setAlarmAttribute failed."));
}

// --- The raise ---

enum class RootAt { MEMORY, LOG, NOWHERE };

struct RaiseCase {
    const char* name;
    // Where root 10 is to be found. NOWHERE leaves it out of both places, and a root that no
    // longer exists holds nothing back.
    RootAt where;
    int32_t clearedAgo;  // negative: not cleared
    // Age of the masked alarm in seconds, replacing the 1000 that CorAlarm sets.
    int32_t arrivedAgo;
    const char* rootId;
    bool raised;
};

class RaiseTest : public CorrelatedTest, public ::testing::WithParamInterface<RaiseCase> {};

// Builds one masked alarm and at most one root, then runs the whole raise from collecting to
// writing.
TEST_P(RaiseTest, RootsClearedLongEnoughRaise) {
    const RaiseCase& c = GetParam();
    AlmPtr masked = CorAlarm(20, c.rootId);
    masked->arrivedUtcTime = kNow - c.arrivedAgo;
    AlmPtr root = Handle(10);
    SetCleared(root, c.clearedAgo);
    if (c.where == RootAt::MEMORY) Store().AddAlarm(root);
    if (c.where == RootAt::LOG) CAlarmLogMgr::instance()->AddRow(root);
    EXPECT_EQ(Task().RaiseCorAlarm(kPeriod), FM_OK);
    EXPECT_EQ(Raised(20), c.raised);
    if (!c.raised) {
        // An alarm held back keeps its flag word unchanged, so a later raise can pick it up again.
        EXPECT_EQ(Store().FindAlarm(20)->para8, kBit6);
    }
}

// Both limits include the period itself: 300 seconds are enough and 299 are not, for the clearing
// as for the arrival. With the root cleared 301 seconds ago and the alarm arrived 299 seconds ago,
// the alarm still waits. The text "x" names no root, so that alarm is raised at once, even with an
// arrival age of 0 and root 10 uncleared in memory.
INSTANTIATE_TEST_SUITE_P(
    Roots, RaiseTest,
    ::testing::Values(RaiseCase{"InMemoryCleared301sAgo", RootAt::MEMORY, 301, 1000, "10", true},
                      RaiseCase{"InMemoryCleared300sAgo", RootAt::MEMORY, 300, 1000, "10", true},
                      RaiseCase{"InMemoryCleared299sAgo", RootAt::MEMORY, 299, 1000, "10", false},
                      RaiseCase{"InMemoryNotCleared", RootAt::MEMORY, -1, 1000, "10", false},
                      RaiseCase{"InLogCleared301sAgo", RootAt::LOG, 301, 1000, "10", true},
                      RaiseCase{"InLogCleared299sAgo", RootAt::LOG, 299, 1000, "10", false},
                      RaiseCase{"InLogNotCleared", RootAt::LOG, -1, 1000, "10", false},
                      RaiseCase{"FoundNowhere", RootAt::NOWHERE, -1, 1000, "10", true},
                      RaiseCase{"ArrivedOnly299sAgo", RootAt::MEMORY, 301, 299, "10", false},
                      RaiseCase{"ArrivedJust300sAgo", RootAt::MEMORY, 301, 300, "10", true},
                      RaiseCase{"NoRootsWhateverTheArrival", RootAt::MEMORY, -1, 0, "x", true}),
    CaseName<RaiseCase>);

TEST_F(CorrelatedTest, RaiseTracesWhyAnAlarmStays) {
    CorAlarm(20, "10");
    CorAlarm(21, "11");
    // Root 10 is in memory but was cleared only 10 seconds ago, which stops alarm 20 at the first
    // lookup.
    SetCleared(AddAlarm(10), 10);
    AlmPtr inLog = Handle(11);
    // Root 11 is only in the log, so it is left over from the memory lookup. This is why the
    // traces count 2 roots there and 1 in the log.
    CAlarmLogMgr::instance()->AddRow(inLog);
    EXPECT_EQ(Task().RaiseCorAlarm(kPeriod), FM_OK);
    for (const char* text :
         {"CAlmOperateTask::RaiseCorAlarm,activeCorAlm size:2",
          "CAlmOperateTask::RaiseCorAlarm,translate activeCorAlm size:2",
          "CAlmOperateTask::RaiseCorAlarm,corAlm Csn:20, RootID:10",
          "CAlmOperateTask::RaiseCorAlarm,total:2,found in mem:1",
          "CAlmOperateTask::RaiseCorAlarm,checkRootAlmInMem,not qualified rootAlm:10",
          "CAlmOperateTask::RaiseCorAlarm,total:1, found in db:1",
          "CAlmOperateTask::RaiseCorAlarm,checkRootAlmInDB,not qualified rootAlm:11",
          "CAlmOperateTask::RaiseCorAlarm,filter unqualified corAlm,rootAlm:10 not qualified! "
          "erase corAlm:20"})
        EXPECT_TRUE(Traced(TRACE_PROGRESS, text)) << text;
    EXPECT_FALSE(Traced(0, "CAlmOperateTask::doRaiseCorAlarm"));
}

TEST_F(CorrelatedTest, OneRootHoldsBackOnlyItsAlarms) {
    // This alarm has two roots. Root 11 was cleared 1000 seconds ago, but root 10 only 10 seconds
    // ago, and one unqualified root is enough to hold the alarm back.
    CorAlarm(20, "10,11");
    CorAlarm(21, "11");
    SetCleared(AddAlarm(10), 10);
    SetCleared(AddAlarm(11), 1000);
    EXPECT_EQ(Task().RaiseCorAlarm(kPeriod), FM_OK);
    EXPECT_FALSE(Raised(20));
    EXPECT_TRUE(Raised(21));
}

TEST_F(CorrelatedTest, RootsLeftForTheLogAreWrittenOutFirstWhileDumping) {
    CorAlarm(20, "11");
    // During a dump a root may have left memory without being in the database yet. The pending
    // logs must be stored before the query; otherwise such a root would count as found nowhere and
    // its alarms would be raised too early.
    Store().SetDumpingLogs(true);
    EXPECT_EQ(Task().RaiseCorAlarm(kPeriod), FM_OK);
    std::vector<std::string> trail;
    // Keeps three kinds of calls from the full journal in their order, because the order across
    // the two classes is what matters here.
    for (const std::string& call : host::CallJournal::instance()->Calls())
        if (call.rfind("CurAlmMgr::isDumpingLogs", 0) == 0 || call.rfind("CurAlmMgr::storeIntoDB", 0) == 0 ||
            call.rfind("CAlarmLogMgr::queryByIndex", 0) == 0)
            trail.push_back(call);
    EXPECT_EQ(trail, (std::vector<std::string>{"CurAlmMgr::isDumpingLogs 11", "CurAlmMgr::storeIntoDB 2",
                                               "CAlarmLogMgr::queryByIndex 3 11"}));
}

TEST_F(CorrelatedTest, NothingToRaise) {
    // A plain alarm, neither masked nor tied to a root, must not be collected.
    AddAlarm(20);
    EXPECT_EQ(Task().RaiseCorAlarm(kPeriod), FM_OK);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,no activeCorAlm found!"));
    std::map<int32_t, CorAlmAttr_t> none;
    // An empty map is traced as an error but is no failure to the caller.
    EXPECT_EQ(Task().doRaiseCorAlarm(none), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::doRaiseCorAlarm,no corAlm! "));
}

// --- The raise's write ---

// A current-alarm store that keeps what each attribute change asked.
class RecordingStore : public CurAlmMgr {
  public:
    // Holds the change by value, so it can be read after the caller's list is gone.
    struct Write {
        AlarmAttribute_t attr;
        bool passThrough;
    };
    // Records first and then lets the real store do its work, so a test can check both what was
    // asked and what the alarm became.
    int32_t setAlarmAttrByLogId(const AlarmAttribute_t& attr, std::list<int32_t>& notCurrent, ChangeOp& op,
                                bool passThrough, bool flag) override {
        writes.push_back(Write{attr, passThrough});
        return CurAlmMgr::setAlarmAttrByLogId(attr, notCurrent, op, passThrough, flag);
    }
    std::vector<Write> writes;
};

struct BitCase {
    const char* name;
    uint32_t before;
    // False when neither bit 6 nor bit 7 is set: there is nothing to raise and the store must not
    // be called.
    bool written;
    uint32_t after;
};

class RaiseBitsTest : public CorrelatedTest, public ::testing::WithParamInterface<BitCase> {};

TEST_P(RaiseBitsTest, FlagWordIsRaisedAndWritten) {
    const BitCase& c = GetParam();
    auto owned = std::make_unique<RecordingStore>();
    // Taken before the pointer is moved away. The object itself stays where it is, owned by the
    // installed instance, so the reference remains good.
    RecordingStore& store = *owned;
    CurAlmMgr::Install(std::move(owned));
    for (bool toNorthbound : {false, true}) {
        // The same store serves both rounds, so the writes of the first must not be counted in the
        // second.
        store.writes.clear();
        CNorvSettingOP::instance()->setSendCorAlmToNBFlag(toNorthbound);
        // Alarm 20 is set up anew in each round, since the write of the first round has changed
        // its root id and flag word.
        CorAlarm(20, "10", c.before);
        std::map<int32_t, CorAlmAttr_t> corAlms;
        // The map holds a copy of the record, so its flag word and the one in the store are
        // changed separately and are both checked below.
        corAlms[20].alm = *Handle(20, "10", c.before);
        corAlms[20].lstRootCsn = {10};
        EXPECT_EQ(Task().doRaiseCorAlarm(corAlms), FM_OK);
        EXPECT_EQ(corAlms[20].alm.para8, c.after) << "the map holds the new word";
        if (!c.written) {
            EXPECT_TRUE(store.writes.empty());
            EXPECT_TRUE(
                Traced(TRACE_ERROR, "CAlmOperateTask::doRaiseCorAlarm,translate almAttr error! csn20,para8:" +
                                        std::to_string(static_cast<int>(c.before)) + ",RootId10"));
            EXPECT_FALSE(Traced(TRACE_ERROR, "CAlmOperateTask::doRaiseCorAlarm, setAlarmAttribute failed."))
                << "nothing to write is no failed write";
            continue;
        }
        ASSERT_EQ(store.writes.size(), 1u);
        EXPECT_EQ(store.writes[0].attr.lstCsn, std::list<int32_t>{20});
        EXPECT_EQ(store.writes[0].attr.lstNV,
                  (std::list<FMNameValue_t>{{"RootId", ""}, {"para8", std::to_string(c.after)}}));
        // Pass-through is the reverse of the northbound setting, read at the time of the call.
        EXPECT_EQ(store.writes[0].passThrough, !toNorthbound);
        EXPECT_EQ(Store().FindAlarm(20)->para8, c.after);
    }
}

// 64 + 128 + 1 becomes 129: when bit 6 is set it alone is cleared and bit 7 stays. 128 + 2 becomes
// 256 + 2, since bit 7 moves to bit 8 only without bit 6. 256 + 4 has neither and is left as it
// is. With bit 31 set, the text written is 2147483648 and not a negative number.
INSTANTIATE_TEST_SUITE_P(Bits, RaiseBitsTest,
                         ::testing::Values(BitCase{"Bit6ClearedOnly", kBit6 | kBit7 | 1u, true, kBit7 | 1u},
                                           BitCase{"Bit7BecomesBit8", kBit7 | 2u, true, kBit8 | 2u},
                                           BitCase{"NeitherIsLeft", kBit8 | 4u, false, kBit8 | 4u},
                                           BitCase{"Bit31StaysUnsigned", 0x80000000u | kBit6, true,
                                                   0x80000000u}),
                         CaseName<BitCase>);

// A current-alarm store whose alarms have just left for the alarm log.
class AlarmsLeftForTheLog : public CurAlmMgr {
  public:
    int32_t setAlarmAttrByLogId(const AlarmAttribute_t& attr, std::list<int32_t>& notCurrent, ChangeOp&, bool,
                                bool) override {
        // Reports all asked alarms as no longer current while returning FM_OK; the caller has to
        // look at this list and hand the change on to the alarm log.
        notCurrent = attr.lstCsn;
        return FM_OK;
    }
};

// An alarm log whose attribute change waits on a latch.
class HeldAlarmLog : public CAlarmLogMgr {
  public:
    int32_t setAlmAttr(const AlarmAttribute_t& attr, FailMap_t& failMap) override {
        // Signals that the write has begun and then stays inside it, so the test can look at the
        // mutex at a known moment.
        entered.CountDown();
        release.Wait();
        return CAlarmLogMgr::setAlmAttr(attr, failMap);
    }
    Latch entered{1};
    Latch release{1};
};

TEST_F(CorrelatedTest, RaiseWriteHoldsTheAlarmLogMutex) {
    CorAlarm(20, "10");
    auto owned = std::make_unique<HeldAlarmLog>();
    HeldAlarmLog& log = *owned;
    CAlarmLogMgr::Install(std::move(owned));
    // Without this store the change would end in the current alarms and the held log would not be
    // reached.
    CurAlmMgr::Install(std::make_unique<AlarmsLeftForTheLog>());
    std::map<int32_t, CorAlmAttr_t> corAlms;
    corAlms[20].alm = *Handle(20, "10", kBit6);

    // Runs on a thread of its own, as the write stays blocked until release is counted down. The
    // lambda uses corAlms by reference, which is declared earlier and so outlives the call.
    AsyncCall raise([&] { Task().doRaiseCorAlarm(corAlms); });
    ASSERT_TRUE(log.entered.Wait());
    // The result -1 means that another thread has the mutex; the raise owns it, not this thread.
    EXPECT_EQ(log.m_mutex.tryacquire(), -1) << "held around the write";
    // Two latches keep "not started yet" apart from "started and waiting". Only after trying is
    // counted down does the time limit on locked say something about the mutex.
    Latch trying(1);
    Latch locked(1);
    AsyncCall other([&] {
        trying.CountDown();
        ACE_Guard<ACE_Thread_Mutex> guard(log.m_mutex);
        locked.CountDown();
    });
    ASSERT_TRUE(trying.Wait());
    EXPECT_FALSE(locked.Wait(std::chrono::milliseconds(20)))
        << "the other thread waits while the write is held";
    // Has to come before the waits below: the raise cannot end, nor the mutex come free, while the
    // write is held.
    log.release.CountDown();
    ASSERT_TRUE(raise.Wait());
    ASSERT_TRUE(locked.Wait()) << "no deadlock: the other thread gets the mutex once the raise returns";
}

TEST_F(CorrelatedTest, RaiseWriteGoesToTheCurrentAlarmsWithoutReport) {
    CurAlmMgr::Install(std::make_unique<AlarmsLeftForTheLog>());
    // The log keeps this same record, while the map gets a copy, so the changes seen in row below
    // were made by the log.
    AlmPtr row = Handle(20, "10", kBit6);
    CAlarmLogMgr::instance()->AddRow(row);
    std::map<int32_t, CorAlmAttr_t> corAlms;
    corAlms[20].alm = *row;
    EXPECT_EQ(Task().doRaiseCorAlarm(corAlms), FM_OK);
    EXPECT_EQ(Journal("CAlarmLogMgr::setAlmAttr"), std::vector<std::string>{"CAlarmLogMgr::setAlmAttr 20"})
        << "log type 1: handed on by the current alarms";
    EXPECT_EQ(row->getRootId(), "") << "the alarm that left for the log is raised there";
    EXPECT_EQ(row->para8, 0u);
    EXPECT_TRUE(CFMMessageSendTool::instance()->FaultPostProcesses().Recent().empty()) << "report off";
    EXPECT_TRUE(Journal("CAlarmLogMgr::queryByIndex").empty()) << "no old words read without the report";
}

// Fails inside the write, where the alarm log mutex is already held.
class ThrowingAttrStore : public CurAlmMgr {
  public:
    int32_t setAlarmAttrByLogId(const AlarmAttribute_t&, std::list<int32_t>&, ChangeOp&, bool,
                                bool) override {
        throw std::runtime_error("store down");
    }
};

// Fails at the first step of the raise, while the current alarms are being collected.
class ThrowingVisitStore : public CurAlmMgr {
  public:
    int32_t visitCurrentAlarm(AlarmVisitor&) override { throw std::runtime_error("store down"); }
};

TEST_F(CorrelatedTest, FailedRaiseWriteReleasesTheMutex) {
    CurAlmMgr::Install(std::make_unique<ThrowingAttrStore>());
    std::map<int32_t, CorAlmAttr_t> corAlms;
    corAlms[20].alm = *Handle(20, "10", kBit6);
    // The exception is caught around the write and traced as a failed write, and the caller still
    // gets FM_OK.
    EXPECT_EQ(Task().doRaiseCorAlarm(corAlms), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::doRaiseCorAlarm, setAlarmAttribute failed."));
    ACE_Thread_Mutex& mutex = CAlarmLogMgr::instance()->m_mutex;
    // A result of 0 means that the mutex was free, so the exception did not leave it locked. The
    // check is fatal on failure, because release may follow only on a mutex this thread has
    // acquired.
    ASSERT_EQ(mutex.tryacquire(), 0);
    mutex.release();
}

TEST_F(CorrelatedTest, ExceptionsStayInside) {
    CurAlmMgr::Install(std::make_unique<ThrowingVisitStore>());
    // Outside the write an exception becomes FM_EXCEPTION, so a caller can tell a raise that broke
    // off from one that found nothing to do.
    EXPECT_EQ(Task().RaiseCorAlarm(kPeriod), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::RaiseCorAlarm, throw some exception!"));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
