// The stand-in stores' attribute changes, queries by csn and walks, on which the attribute-change
// and correlated-alarm tests rely.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "fm_common/cor_alm_helpers.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cor_alm_visitors.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

AlmPtr Alarm(int32_t csn, const std::string& rootId = "") {
    AlmPtr alarm(new AlmRecord_t);
    alarm->csn = alarm->logId = csn;
    alarm->rootId = rootId;
    return alarm;
}

AlarmAttribute_t Attr(std::list<int32_t> csns, std::list<FMNameValue_t> pairs) {
    AlarmAttribute_t attr;
    attr.lstCsn = std::move(csns);
    attr.lstNV = std::move(pairs);
    return attr;
}

using AttrServicesTest = HostTest;

TEST_F(AttrServicesTest, RootsAreTheNumberTokensOfRootId) {
    std::map<int32_t, CorAlmAttr_t> corAlms;
    // Of the six tokens, "abc" and the empty one are no numbers and 99999999999 exceeds an
    // int32_t, so these are skipped without failing the rest. The negative -3 is kept, and the
    // order stays that of the text.
    transAlm2CorAlmAttrmap({*Alarm(20, "12,abc,,99999999999,-3,34"), *Alarm(21)}, corAlms);
    // Checked before the lookups below, since operator[] would itself add a missing entry and hide
    // the gap.
    ASSERT_EQ(corAlms.size(), 2u);
    EXPECT_EQ(corAlms[20].lstRootCsn, (std::list<int32_t>{12, -3, 34}));
    EXPECT_EQ(corAlms[20].alm.csn, 20);
    EXPECT_TRUE(corAlms[21].lstRootCsn.empty());
}

TEST_F(AttrServicesTest, CurrentChangeAppliesEveryPairOrNone) {
    CurAlmMgr& store = *CurAlmMgr::instance();
    store.AddAlarm(Alarm(1));
    std::list<int32_t> notCurrent;
    ChangeOp op;
    // Csn 2 is not in the store, so it is reported in notCurrent while the call still returns
    // FM_OK for alarm 1. The unknown name "Other" is passed over, and 4294967295, the largest
    // 32-bit unsigned value, has to fit para8.
    EXPECT_EQ(
        store.setAlarmAttrByLogId(Attr({1, 2}, {{"DevCsn", "5"}, {"para8", "4294967295"}, {"Other", "x"}}),
                                  notCurrent, op, true, true),
        FM_OK);
    EXPECT_EQ(notCurrent, std::list<int32_t>{2});
    ASSERT_EQ(op.almListBf.size(), 1u);
    ASSERT_EQ(op.almListAf.size(), 1u);
    // The "before" entry must be a copy taken ahead of the change. If it shared the live alarm, it
    // would show 5 as well.
    EXPECT_EQ(op.almListBf.front()->devCsn, 0);
    EXPECT_EQ(op.almListAf.front()->devCsn, 5);
    EXPECT_EQ(store.FindAlarm(1)->para8, 4294967295u);

    ChangeOp refused;
    // The valid DevCsn comes first and still must not be applied, so all pairs have to be checked
    // before any is written. Cut to eight bits, 257 would pass as level 1.
    EXPECT_EQ(store.setAlarmAttrByLogId(Attr({1}, {{"DevCsn", "6"}, {"AlmLevel", "257"}}), notCurrent,
                                        refused, false, true),
              FM_PARA_ERROR);
    EXPECT_EQ(store.FindAlarm(1)->devCsn, 5) << "nothing applied";
    EXPECT_TRUE(refused.almListAf.empty());
    // The store notes the fourth argument of each call, also of the refused one.
    EXPECT_EQ(store.PassThroughFlags().Recent(), (std::vector<bool>{true, false}));
}

TEST_F(AttrServicesTest, LogChangeFilesUnknownCsns) {
    CAlarmLogMgr& log = *CAlarmLogMgr::instance();
    // The test keeps its pointer because the log stores the same record, so a change can be read
    // back through it.
    AlmPtr row = Alarm(5);
    log.AddRow(row);
    FailMap_t failMap;
    EXPECT_EQ(log.setAlmAttr(Attr({5}, {{"RootId", "1"}}), failMap), FM_OK);
    EXPECT_EQ(row->getRootId(), "1");
    // FM_HOK stands for a partial success: 5 is changed and 6 is unknown. The repeated 6 is filed
    // once. With no csn changed, as for 7 below, the result is FM_FAIL.
    EXPECT_EQ(log.setAlmAttr(Attr({5, 6, 6}, {{"RootId", "2"}}), failMap), FM_HOK);
    EXPECT_EQ(log.setAlmAttr(Attr({7}, {{"RootId", "3"}}), failMap), FM_FAIL);
    // The map is not emptied between calls, so 6 and 7 come from two different ones.
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {6, 7}}}));
    // Here the row exists but the value is refused, so csn 5 is filed under the parameter error
    // instead of as not found.
    EXPECT_EQ(log.setAlmAttr(Attr({5}, {{"para8", "-1"}}), failMap), FM_FAIL);
    EXPECT_EQ(failMap[FM_PARA_ERROR], std::list<int32_t>{5});
}

TEST_F(AttrServicesTest, LogQueriesGiveCopiesOfTheNewestRows) {
    CAlarmLogMgr& log = *CAlarmLogMgr::instance();
    log.AddRow(Alarm(5, "old"));
    log.AddRow(Alarm(6));
    log.AddRow(Alarm(5, "new"));
    FailMap_t failMap;
    std::list<AlmRecord_t> rows;
    // Rows come in the order asked for, 6 before 5, with the missing 9 left out. Of the two rows
    // of csn 5, the one added last is given.
    EXPECT_EQ(log.queryByIndex(3, {6, 9, 5}, rows, failMap), FM_HOK);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.front().csn, 6);
    EXPECT_EQ(rows.back().getRootId(), "new");
    std::map<int32_t, AlmRecord_t> byCsn;
    EXPECT_EQ(log.queryByIndex({9}, byCsn, failMap), FM_FAIL);
    // Each of the two queries filed its own 9, as neither clears the map nor looks for an earlier
    // entry.
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {9, 9}}}));
}

// Calls the store from inside the walk: the walk holds no lock of the store.
class ReentrantVisitor : public AlarmVisitor {
  public:
    void visit(const AlmRecord_t& alarm) override {
        // Adds to the store while it is being walked. The new alarm must not join the running
        // walk, which would otherwise go on to visit 101.
        CurAlmMgr::instance()->AddAlarm(Alarm(alarm.csn + 100));
        seen.push_back(alarm.csn);
    }
    void visitMissing(int32_t id) override { missing.push_back(id); }
    std::vector<int32_t> seen;
    std::vector<int32_t> missing;
};

TEST_F(AttrServicesTest, WalksVisitCopiesOutsideTheLock) {
    CurAlmMgr& store = *CurAlmMgr::instance();
    store.AddAlarm(Alarm(1));
    store.AddAlarm(Alarm(2));
    ReentrantVisitor all;
    EXPECT_EQ(store.visitCurrentAlarm(all), FM_OK);
    EXPECT_EQ(all.seen, (std::vector<int32_t>{1, 2}));
    ReentrantVisitor byId;
    // The walk follows the order of the ids given, not that of the store, and hands 50 to
    // visitMissing.
    store.visitCurrentAlarmByLogId({2, 50, 1}, byId);
    EXPECT_EQ(byId.seen, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(byId.missing, std::vector<int32_t>{50});
    // Alarms 1 and 2 plus 101 and 102. The second walk adds 102 and 101 again, and an alarm of a
    // known id does not raise the count.
    EXPECT_EQ(store.AlarmCount(), 4u);
}

// Counts what it visits.
class CountingVisitor : public AlarmVisitor {
  public:
    void visit(const AlmRecord_t& alarm) override { seen.push_back(alarm.csn); }
    std::vector<int32_t> seen;
};

TEST_F(AttrServicesTest, LargeWalkVisitsEveryAlarmOnceInOrder) {
    CurAlmMgr& store = *CurAlmMgr::instance();
    // Added in descending order, so the ascending visit cannot come from the order of insertion.
    // Index i has to hold csn i + 1.
    for (int32_t csn = 1300; csn >= 1; --csn) store.AddAlarm(Alarm(csn));
    CountingVisitor visitor;
    EXPECT_EQ(store.visitCurrentAlarm(visitor), FM_OK);
    ASSERT_EQ(visitor.seen.size(), 1300u);
    for (size_t i = 0; i < visitor.seen.size(); ++i) ASSERT_EQ(visitor.seen[i], static_cast<int32_t>(i + 1));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
