#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "eamutil2db/eam_util2db.h"
#include "fmAlarmShieldLib/alm_shield_api.h"
#include "fm_common/fm_id_map_mgr.h"
#include "fm_common/ne_err_code.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_pluginmgr/plugin_manager.h"
#include "fm_pluginmgr/scripted_dev_extension.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/result_codes.h"
#include "support/clients.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

class OperationServicesTest : public HostTest {};

// Returns the very record that the manager holds, so a test can set further fields after adding it
// and can watch what an operation changes. The csn equals the log id, which lets tests name an
// alarm by either.
AlmPtr Current(int32_t logId) {
    AlmPtr alarm(new AlmRecord_t);
    alarm->logId = logId;
    alarm->csn = logId;
    CurAlmMgr::instance()->AddAlarm(alarm);
    return alarm;
}

// {2, 9, 1, 2} gives alarms 2 and 1 in the order asked, the second 2 being dropped, and 9 is filed
// as not found. The return code has three outcomes: FM_OK when nothing failed, which includes an
// empty request, FM_HOK for a mixed result, and FM_FAIL when no id was found.
TEST_F(OperationServicesTest, FetchGivesCopiesEachIdOnceAndFilesTheUnknown) {
    AlmPtr stored = Current(1);
    Current(2);
    AlmList alarms;
    FailMap_t failMap;
    EXPECT_EQ(CurAlmMgr::instance()->getAlarmByLogId({2, 9, 1, 2}, alarms, failMap), FM_HOK);
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms.front()->logId, 2);
    EXPECT_NE(alarms.back().get(), stored.get()) << "a copy, not the stored record";
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {9}}}));
    alarms.clear();
    EXPECT_EQ(CurAlmMgr::instance()->getAlarmByLogId({}, alarms, failMap), FM_OK);
    EXPECT_EQ(CurAlmMgr::instance()->getAlarmByLogId({7}, alarms, failMap), FM_FAIL);
}

// Records what a walk visits.
class WalkVisitor : public AlarmVisitor {
  public:
    void visit(const AlmRecord_t& alarm) override { seen.push_back(alarm.logId); }
    void visitMissing(int32_t id) override { missing.push_back(id); }
    std::vector<int32_t> seen;
    std::vector<int32_t> missing;
};

TEST_F(OperationServicesTest, ListWalkVisitsEachListsAlarmsInTheOrderOfTheListIds) {
    // Alarms 5, 1 and 3 go to list 10 and alarm 2 to list 20. They are added out of order on
    // purpose, so that 1, 3, 5 in the walk proves sorting by log id and not by insertion.
    for (int32_t logId : {5, 1, 3, 2}) Current(logId)->listId = logId == 2 ? 20 : 10;
    WalkVisitor walk;
    // The walk follows the argument: list 20 gives 2, list 30 is unknown, list 10 gives 1, 3, 5,
    // and list 20 gives 2 again. visitMissing receives the list id, not an alarm id.
    CurAlmMgr::instance()->visitCurrentAlarmByListId({20, 30, 10, 20}, walk);
    EXPECT_EQ(walk.seen, (std::vector<int32_t>{2, 1, 3, 5, 2})) << "a list given twice is walked twice";
    EXPECT_EQ(walk.missing, std::vector<int32_t>{30});
}

TEST_F(OperationServicesTest, AckKeepsAnEarlierAcknowledgementUnackTakesItBack) {
    AlmPtr alarm = Current(1);
    FailMap_t failMap;
    EXPECT_EQ(CurAlmMgr::instance()->ackAlarmByLogId(5, 100, {1}, failMap), FM_OK);
    // Alarm 1 is already acknowledged, which counts as success, but user 5 and time 100 stay.
    // FM_HOK comes from the unknown alarm 3 alone.
    EXPECT_EQ(CurAlmMgr::instance()->ackAlarmByLogId(6, 200, {1, 3}, failMap), FM_HOK);
    EXPECT_EQ(alarm->ackUserId, 5);
    EXPECT_EQ(alarm->ackTime, 100);
    EXPECT_EQ(CurAlmMgr::instance()->unackAlarmByLogId(7, 300, {1}, failMap), FM_OK);
    EXPECT_EQ(alarm->ackFlag, 0);
    // After an unacknowledge this field names the user who took it back, so ackUserId has to be
    // read together with ackFlag.
    EXPECT_EQ(alarm->ackUserId, 7);
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {3}}}));
}

// A refused change leaves the level as it was and files the alarm id. The same id refused twice is
// listed twice, since the map does not remove repeats.
TEST_F(OperationServicesTest, LevelRedefinitionKeepsLevelsInRange) {
    AlmPtr alarm = Current(1);
    alarm->level = 3;
    FailMap_t failMap;
    EXPECT_EQ(CurAlmMgr::instance()->levelRedefine({1}, 2, -3, failMap), FM_PARA_ERROR);
    EXPECT_EQ(alarm->level, 3);
    EXPECT_EQ(CurAlmMgr::instance()->levelRedefine({1}, 7, 1, failMap), FM_PARA_ERROR);
    EXPECT_EQ(failMap, (FailMap_t{{FM_PARA_ERROR, {1, 1}}}));
}

TEST_F(OperationServicesTest, IdMapTablesChangeAllOrNothing) {
    using Norvfmdb::CFMDBUtil;
    const std::string table = "tbl_id_map_specialAlarmStatus";
    EXPECT_EQ(CFMDBUtil::addRecordIntoIdMap(table, {{1, "a"}, {2, "b"}}), FM_OK);
    // Id 2 exists already, so the whole batch fails and 3 is not added either; the final
    // comparison would show it otherwise.
    EXPECT_EQ(CFMDBUtil::addRecordIntoIdMap(table, {{3, "c"}, {2, "x"}}), FM_FAIL);
    // Id 4 is not in the table, and an update does not insert it.
    EXPECT_EQ(CFMDBUtil::updateRecordOfIdMap(table, {{1, "A"}, {4, "D"}}), FM_FAIL);
    EXPECT_EQ(CFMDBUtil::updateRecordOfIdMap(table, {{1, "A"}}), FM_OK);
    // Rows are deleted by id: 2 goes although its stored text is "b", and the unknown 9 is no
    // error, unlike in an update.
    EXPECT_EQ(CFMDBUtil::deleteRecordOfIdMap(table, {{2, ""}, {9, ""}}), FM_OK);
    EXPECT_EQ(Norvfmdb::host::CFMIdMapTables::instance()->rows(table), (Norvfmdb::IdMap{{1, "A"}}));
    // The in-memory map is loaded from the table on request and goes by the table's name without
    // its "tbl_id_map_" prefix.
    EXPECT_EQ(FmIDMapMgr::Instance()->updateIdMapMem("specialAlarmStatus"), FM_OK);
    EXPECT_EQ(FmIDMapMgr::Instance()->IdMap("specialAlarmStatus"), (Norvfmdb::IdMap{{1, "A"}}));
    EXPECT_EQ(FmIDMapMgr::Instance()->updateIdMapMem("groupId"), FM_FAIL);
}

// Raw device answers 0 to 4 have codes of their own, and other raw numbers such as 5, -1 and 77
// become FM_FAIL. Values that are already result codes, here FM_OK, FM_FAIL and FM_NE_ERR_2, pass
// through, so translating one of them a second time does not change it.
TEST_F(OperationServicesTest, DeviceAnswersTranslate) {
    const std::vector<std::pair<int, int32_t>> cases = {{0, FM_OK},
                                                        {1, FM_NE_ERR_1},
                                                        {2, FM_NE_ERR_2},
                                                        {3, FM_NE_ERR_3},
                                                        {4, FM_NE_ERR_4},
                                                        {5, FM_FAIL},
                                                        {-1, FM_FAIL},
                                                        {77, FM_FAIL},
                                                        {FM_FAIL, FM_FAIL},
                                                        {FM_OK, FM_OK},
                                                        {FM_NE_ERR_2, FM_NE_ERR_2}};
    for (const auto& c : cases) EXPECT_EQ(transNeErrCode(c.first), c.second) << c.first;
}

TEST_F(OperationServicesTest, ScriptedPluginsAnswerPerNeAndRecordTheUserOnly) {
    host::CScriptedDevExtension& plugin = *PluginManager::Instance()->Plugin(PM_DEV_PLUGIN);
    // Only element 1002 gets a scripted answer: code 2 with id 8. Element 1001 gets the default,
    // where a clear reports all the given alarms as done and a check reports none.
    plugin.Script("1002", host::DevReply::WithIds(2, {8}));
    const ClientOPInfo_t client = MakeClient("carol");
    ITOpInfo opInfo;
    // The token is all that the operation info carries, yet the recorded call shows "carol", so
    // the user is looked up from the token.
    opInfo.token = client.token;
    AlmList alarms{Current(5), Current(6)};
    std::list<int32_t> out;
    EXPECT_EQ(plugin.clearNeAlarm(opInfo, "1001", alarms, out), 0);
    EXPECT_EQ(out, (std::list<int32_t>{5, 6}));
    out.clear();
    EXPECT_EQ(plugin.checkNeAlarm(opInfo, "1001", alarms, out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(plugin.clearNeAlarm(opInfo, "1002", alarms, out), 2);
    EXPECT_EQ(out, (std::list<int32_t>{8}));
    const std::vector<host::DevCall> calls = plugin.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].operation, "clearNeAlarm");
    EXPECT_EQ(calls[2].ne, "1002");
    EXPECT_EQ(calls[2].logIds, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(calls[2].user, "carol");
}

// A successful get counts the plugin as busy until it is handed back with SetExtensionIdle. After
// an unload new requests get null, and these do not add to the count: one get and one return bring
// it to 0 despite the two refusals between them.
TEST_F(OperationServicesTest, PluginManagerHandsOutLoadedPluginsAndCountsThemBack) {
    PluginManager& plugins = *PluginManager::Instance();
    DEVBusinessExtension* fm = plugins.getSpecialExtension(FM_DEV_PLUGIN);
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(plugins.BusyCount(), 1);
    plugins.Unload(FM_DEV_PLUGIN);
    EXPECT_EQ(plugins.getSpecialExtension(FM_DEV_PLUGIN), nullptr);
    EXPECT_EQ(plugins.getSpecialExtension("other.DEVBusinessExtension"), nullptr);
    plugins.SetExtensionIdle(fm);  // still alive after the unload
    EXPECT_EQ(plugins.BusyCount(), 0);
}

// Accepts the alarms of one log id.
class AcceptOne : public AlarmFilter {
  public:
    explicit AcceptOne(int32_t logId) : m_logId(logId) {}
    bool accept(const AlmRecord_t& alarm) override { return alarm.logId == m_logId; }

  private:
    int32_t m_logId;
};

// The filter does not decide what is cleared, only what is also acknowledged: alarm 1 is rejected
// by it and still cleared, while alarm 3 is cleared and acknowledged for the same user. Alarm 2
// was cleared before and 9 does not exist, so each is filed under its own code and the result is
// FM_HOK.
TEST_F(OperationServicesTest, ClearFilesWhatItCannotClearAndAcknowledgesWhatTheFilterWants) {
    Current(1);
    Current(2)->cleared = 1;
    Current(3);
    AcceptOne filter(3);
    AlmList cleared;
    FailMap_t failMap;
    EXPECT_EQ(CurAlmMgr::instance()->clearAlarmByLogId(5, 100, {1, 2, 3, 9}, filter, cleared, failMap, 3),
              FM_HOK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {9}}, {FM_ALM_CLEARED, {2}}}));
    ASSERT_EQ(cleared.size(), 2u);
    EXPECT_EQ(cleared.front()->logId, 1);
    EXPECT_NE(cleared.front().get(), CurAlmMgr::instance()->FindAlarm(1).get()) << "copies";
    // The copies are taken after the acknowledgement, so they show the final state of the alarm.
    EXPECT_EQ(cleared.back()->ackFlag, 1);
    const AlmPtr three = CurAlmMgr::instance()->FindAlarm(3);
    EXPECT_EQ(three->cleared, 1);
    EXPECT_EQ(three->clearUserId, 5);
    EXPECT_EQ(three->clearUtcTime, 100);
    EXPECT_EQ(three->ackFlag, 1);
    EXPECT_EQ(three->ackUserId, 5);
    EXPECT_EQ(CurAlmMgr::instance()->FindAlarm(1)->ackFlag, 0);
    // The last argument is recorded once per call, not once per cleared alarm.
    EXPECT_EQ(CurAlmMgr::instance()->ClearFlags(), std::vector<long>{3});
}

// Both elements use device number 501, so that number identifies an alarm only together with its
// element. For "NE=2" the pair {501, 10} becomes {2, 10}: the key is translated and the value
// carried over. The entry {1, 7} already in the output is kept, and 502 moves to notFound with its
// value 20.
TEST_F(OperationServicesTest, DeviceSerialNumbersTranslateWithTheirValues) {
    for (int32_t id : {1, 2}) {
        AlmPtr alarm = Current(id);
        alarm->neFdn = id == 1 ? "NE=1" : "NE=2";
        alarm->devCsn = 501;
    }
    std::map<int32_t, int32_t> byLogId{{1, 7}};
    std::map<int32_t, int32_t> notFound;
    CurAlmMgr::instance()->getLogIDByFdnAndDevCsn("NE=2", {{501, 10}, {502, 20}}, byLogId, notFound);
    EXPECT_EQ(byLogId, (std::map<int32_t, int32_t>{{1, 7}, {2, 10}}));
    EXPECT_EQ(notFound, (std::map<int32_t, int32_t>{{502, 20}}));
}

// The default record put into the unmatched list beforehand must be gone afterwards, so that
// output is replaced and not extended. Csn 1 occurs twice among the records but yields log id 1
// once; csn 4 has no current alarm.
TEST_F(OperationServicesTest, RecordsMatchCurrentAlarmsByCsn) {
    Current(1);
    AlmList records;
    for (int32_t csn : {1, 4, 1}) {
        AlmPtr record(new AlmRecord_t);
        record->csn = csn;
        records.push_back(record);
    }
    AlmList unmatched{AlmPtr(new AlmRecord_t)};
    std::list<int32_t> logIds;
    CurAlmMgr::instance()->FindAckAndclearAlarm(records, unmatched, logIds);
    EXPECT_EQ(logIds, std::list<int32_t>{1});
    ASSERT_EQ(unmatched.size(), 1u);
    EXPECT_EQ(unmatched.front()->csn, 4);
    CurAlmMgr::instance()->storeIntoDB(1);
    EXPECT_EQ(CurAlmMgr::instance()->StoreIntoDBCount(), 1u);
}

// Without a zone record the output string is left alone, so the return code is the one sign of a
// miss. With no rule set, the shield lets every alarm through; level 4 is shielded once the rule
// says so.
TEST_F(OperationServicesTest, ZoneRecordsAndTheShield) {
    std::string zone = "unchanged";
    EXPECT_EQ(EAMUtil2DB::GetZoneInfoByNe("1001", zone), EAM_NO_ZONE_INFO);
    EXPECT_EQ(zone, "unchanged");
    EAMUtil2DB::instance()->SetZone("1001", "north");
    EXPECT_EQ(EAMUtil2DB::GetZoneInfoByNe("1001", zone), EAM_ZONE_INFO_OK);
    EXPECT_EQ(zone, "north");
    AlmRecord_t alarm;
    alarm.level = 4;
    EXPECT_FALSE(FMAlmShieldApiImpl::instance()->isNeedShield(alarm));
    FMAlmShieldApiImpl::instance()->SetShieldRule([](const AlmRecord_t& a) { return a.level == 4; });
    EXPECT_TRUE(FMAlmShieldApiImpl::instance()->isNeedShield(alarm));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
