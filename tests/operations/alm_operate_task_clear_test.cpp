/*
 * Tests both clearAlarmLog overloads of CAlmOperateTask, and with them clearDevAlarm and
 * AckAndClearAlm, against scripted plug-ins and a replaceable store. In mode 0 a clear groups the
 * alarms by NE, asks one device after another, and then clears in the store what the devices
 * cleared; modes 11 and 12 go straight to the store. Failures are filed by code in a FailMap_t,
 * and FM_OK, FM_HOK or FM_FAIL tells whether all, some or none were cleared. The overload taking
 * an id map reports through two output maps instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "eamutil2db/eam_util2db.h"
#include "fm_business/auto_ack_alarm.h"
#include "fm_common/ne_type.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"

namespace Norvfm {
namespace test {
namespace {

using IdMap = std::map<int32_t, int32_t>;

class ClearTest : public OperateTaskTest {
  protected:
    // Zones are keyed by NE OID here, because the clear looks them up by OID. The clock value is
    // the expected clear time wherever a test passes 0 as the time.
    void SetUp() override {
        OperateTaskTest::SetUp();
        // NEs have zone records unless a test says otherwise: a device failure then stays a failure.
        for (const char* ne : {"1001", "1002"}) EAMUtil2DB::instance()->SetZone(ne, "zone-1");
        Os().SetNow(1700000300);
        m_client = MakeClient("alice", 7, 321);
    }

    // Uses the handle unchecked, so pass ids that the test has added.
    static bool Cleared(int32_t logId) { return Store().FindAlarm(logId)->cleared == 1; }

    ClientOPInfo_t m_client;
};

struct ModeCase {
    const char* name;
    int mode;
    // Plug-in calls in order; after a clear the plug-in is expected to be set idle before the next
    // NE is asked.
    std::vector<std::string> trail;
};

class ClearModeTest : public ClearTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ClearModeTest, DevicesOnlyInModeZero) {
    const ModeCase& c = GetParam();
    // The two NEs alternate to show the grouping: 1 and 3 go to 1001 in one call although 2 stands
    // between them.
    AddAlarm(1, "1001");
    AddAlarm(2, "1002");
    AddAlarm(3, "1001");
    // Not sent to a device in mode 0, yet cleared in the store with the rest.
    AddAlarm(4, "1002")->backupedOnSource = 1;
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2, 3, 4}, failMap, c.mode, 0), FM_OK);
    EXPECT_TRUE(failMap.empty());
    EXPECT_EQ(PluginTrail(), c.trail);
    EXPECT_EQ(ClearedIds(), (std::vector<int32_t>{1, 2, 3, 4}));
    for (int32_t id : {1, 2, 3, 4}) {
        EXPECT_EQ(Store().FindAlarm(id)->clearUserId, 321);
        // The time argument was 0, so the clock's value is stored; a time such as 1234 is stored
        // as given.
        EXPECT_EQ(Store().FindAlarm(id)->clearUtcTime, 1700000300);
    }
    // A single entry: the store is asked once for all four alarms, not once per NE.
    EXPECT_EQ(Store().ClearFlags(), std::vector<long>{3});
    if (c.mode == 0) {
        const std::vector<host::DevCall> calls = Plugin(PM_DEV_PLUGIN).Calls();
        // Has to stop the test on a mismatch, as both calls are indexed below.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].logIds, (std::vector<int32_t>{1, 3})) << "one call per NE, in input order";
        EXPECT_EQ(calls[1].logIds, std::vector<int32_t>{2})
            << "the alarm without a copy on the device stays home";
        EXPECT_EQ(calls[0].user, "alice");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearModeTest,
    ::testing::Values(ModeCase{"DeviceFirst", 0, {"pm clear 1001", "pm idle", "pm clear 1002", "pm idle"}},
                      ModeCase{"Directly11", 11, {}}, ModeCase{"Directly12", 12, {}}),
    CaseName<ModeCase>);

TEST_F(ClearTest, AnAlreadyClearedAlarmIsFiledAndTheRestCleared) {
    // Stays cleared through both passes, while 2 and 3 are made current again in the loop because
    // a pass clears them.
    AddAlarm(1)->cleared = 1;
    AddAlarm(2);
    AddAlarm(3);
    for (int mode : {0, 11}) {
        Store().FindAlarm(2)->cleared = 0;
        Store().FindAlarm(3)->cleared = 0;
        FailMap_t failMap;
        EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2, 3}, failMap, mode, 0), FM_HOK) << mode;
        EXPECT_EQ(failMap, (FailMap_t{{FM_ALM_CLEARED, {1}}}));
        EXPECT_TRUE(Traced(3, "CAlmOperateTask::clearAlarmLog,  the alarm is already cleared, csn:1"));
        // Includes 1, which was cleared before the call.
        EXPECT_EQ(ClearedIds(), (std::vector<int32_t>{1, 2, 3}));
    }
}

TEST_F(ClearTest, NothingLeftToClearFails) {
    AddAlarm(1)->cleared = 1;
    AddAlarm(2)->cleared = 1;
    FailMap_t failMap;
    // Once the cleared alarms are filed nothing is left, which makes this FM_FAIL and not FM_HOK.
    // Neither a plug-in nor the store's clear is called.
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2}, failMap, 0, 0), FM_FAIL);
    EXPECT_EQ(failMap, (FailMap_t{{FM_ALM_CLEARED, {1, 2}}}));
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::clearAlarmLog, successfulClearDevLogIds is empty"));
    EXPECT_TRUE(PluginTrail().empty());
    EXPECT_TRUE(Store().ClearFlags().empty());
    failMap.clear();
    // Unknown ids end the same way in a direct mode, but under FM_REC_NOT_FOUND.
    EXPECT_EQ(Task().clearAlarmLog(m_client, {8, 9}, failMap, 11, 0), FM_FAIL);
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {8, 9}}}));
}

TEST_F(ClearTest, AnAlarmTheDeviceKeepsNoCopyOfIsClearedWithoutAPluginCall) {
    // This alarm is the whole input, so no alarm is left for a device; that must not be taken for
    // a failed clear.
    AddAlarm(1)->backupedOnSource = 1;
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1}, failMap, 0, 1234), FM_OK);
    EXPECT_TRUE(PluginTrail().empty());
    EXPECT_TRUE(Cleared(1));
    EXPECT_EQ(Store().FindAlarm(1)->clearUtcTime, 1234);
}

// A device's answer for one NE (alarms 1 and 2 of NE 1001; alarm 3 of NE 1002 is fine).
struct DeviceCase {
    const char* name;
    // In a clear, the ids of a reply are the alarms the device has cleared; in a check they are
    // the ones it misses.
    host::DevReply reply;
    // Concerns NE 1001; NE 1002 has a zone record in every case.
    bool zoneRecord;
    int expected;
    FailMap_t filed;
    std::vector<int32_t> cleared;
    host::DevReply platformReply = host::DevReply();  // the platform plug-in's answer for NE 1001
};

class ClearDeviceTest : public ClearTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(ClearDeviceTest, DeviceAnswersAreFiledOrClearedByTheZoneRule) {
    const DeviceCase& c = GetParam();
    // A new instance forgets the zones of both NEs, so 1002 gets its record back on the next line.
    if (!c.zoneRecord) EAMUtil2DB::Install(std::make_unique<EAMUtil2DB>());
    EAMUtil2DB::instance()->SetZone("1002", "zone-2");
    AddAlarm(1, "1001");
    AddAlarm(2, "1001");
    AddAlarm(3, "1002");
    // Current in the store but not among the ids asked for: a device that names 99 must not get it
    // cleared.
    AddAlarm(99, "1002");
    Plugin(PM_DEV_PLUGIN).Script("1001", c.reply);
    // Matters where the product plug-in answers 5, not handled, and the NE is passed to the
    // platform plug-in.
    Plugin(FM_DEV_PLUGIN).Script("1001", c.platformReply);
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2, 3}, failMap, 0, 0), c.expected);
    EXPECT_EQ(failMap, c.filed);
    EXPECT_EQ(ClearedIds(), c.cleared);
}

// An alarm the device does not confirm is filed if its NE has a zone record and cleared anyway if
// not. A failing answer files under its own code: 4 with {2} clears 2 and puts 1 under
// FM_NE_ERR_4. A successful answer that leaves ids out files them under FM_FAIL: 0 with {1} does
// so for 2. With {99, 3} neither id was sent to 1001, so 1 and 2 are filed, while 3 is cleared
// through its own NE.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearDeviceTest,
    ::testing::Values(
        DeviceCase{"DeviceFailsWithZoneRecord",
                   host::DevReply::WithIds(2, {}),
                   true,
                   FM_HOK,
                   {{FM_NE_ERR_2, {1, 2}}},
                   {3}},
        DeviceCase{
            "DeviceFailsWithoutZoneRecord", host::DevReply::WithIds(2, {}), false, FM_OK, {}, {1, 2, 3}},
        DeviceCase{"DeviceFailsAfterClearingOne",
                   host::DevReply::WithIds(4, {2}),
                   true,
                   FM_HOK,
                   {{FM_NE_ERR_4, {1}}},
                   {2, 3}},
        DeviceCase{"ShortAnswerWithZoneRecord",
                   host::DevReply::WithIds(0, {1}),
                   true,
                   FM_HOK,
                   {{FM_FAIL, {2}}},
                   {1, 3}},
        DeviceCase{
            "ShortAnswerWithoutZoneRecord", host::DevReply::WithIds(0, {1}), false, FM_OK, {}, {1, 2, 3}},
        DeviceCase{"ForeignAndRepeatedIdsIgnored",
                   host::DevReply::WithIds(0, {1, 99, 2, 1}),
                   true,
                   FM_OK,
                   {},
                   {1, 2, 3}},
        DeviceCase{
            "OnlyForeignIds", host::DevReply::WithIds(0, {99, 3}), true, FM_HOK, {{FM_FAIL, {1, 2}}}, {3}},
        DeviceCase{"NotHandledByTheProductPlugin", host::DevReply::Answer(5), true, FM_OK, {}, {1, 2, 3}},
        DeviceCase{"NotHandledByAnyPlugin",
                   host::DevReply::Answer(5),
                   true,
                   FM_HOK,
                   {{FM_FAIL, {1, 2}}},
                   {3},
                   host::DevReply::Answer(5)}),
    CaseName<DeviceCase>);

TEST_F(ClearTest, TheZoneLookupIsGivenTheNeOidAndAForeignIdIsTraced) {
    AddAlarm(1, "1001");
    AddAlarm(99, "1002");
    // The device claims success but names 99, an alarm of another NE that was not asked for, so
    // the request for 1 clears nothing.
    Plugin(PM_DEV_PLUGIN).ScriptAll(host::DevReply::WithIds(0, {99}));
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1}, failMap, 0, 0), FM_FAIL);
    // An answer of 0 leads to the zone lookup too when an alarm remains unconfirmed.
    EXPECT_EQ(Journal("EAMUtil2DB::GetZoneInfoByNe"),
              std::vector<std::string>{"EAMUtil2DB::GetZoneInfoByNe 1001"});
    EXPECT_TRUE(Traced(4, "CAlmOperateTask::clearAlarmLog, clear Ne:fdn=1001, ignored id:99"));
    // out counts the ids as the device returned them, before foreign ones are ignored: one came
    // back, though it was of no use.
    EXPECT_TRUE(Traced(2, "CAlmOperateTask::clearAlarmLog, clear Ne:fdn=1001, in:1, out:1, ret:0"));
    EXPECT_FALSE(Cleared(99));
}

TEST_F(ClearTest, AMissingPlatformPluginEndsTheWalk) {
    AddAlarm(1, "1001");
    AddAlarm(2, "1002");
    CNEType::Instance()->SetFromTrapProbe("1002", true);  // would go to the k7310 plug-in
    // With the product plug-in gone NE 1001 falls to the platform plug-in, and since that is gone
    // too the walk stops there.
    Plugins().Unload(PM_DEV_PLUGIN);
    Plugins().Unload(FM_DEV_PLUGIN);
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2}, failMap, 0, 0), FM_FAIL);
    EXPECT_TRUE(PluginTrail().empty()) << "no device is asked about the second NE";
    // Neither alarm is filed, so the caller learns of the stop from the return code alone.
    EXPECT_TRUE(failMap.empty());
    EXPECT_TRUE(ClearedIds().empty());
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::clearAlarmLog, no platform plugin"));
}

TEST_F(ClearTest, AThrowingDeviceLosesNoClearOfTheOtherNes) {
    // The first NE's device clears; the second's throws; the third's clears.
    EAMUtil2DB::instance()->SetZone("1003", "zone-3");
    AddAlarm(1, "1001");
    AddAlarm(2, "1002");
    AddAlarm(3, "1003");
    AddAlarm(4, "1002");
    // The throw has to file both alarms of 1002, 2 and 4, under FM_EXCEPTION. 1003 follows in
    // input order and shows that the walk goes on.
    Plugin(PM_DEV_PLUGIN).Script("1002", host::DevReply::Throws());
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2, 3, 4}, failMap, 0, 0), FM_HOK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_EXCEPTION, {2, 4}}}));
    EXPECT_EQ(ClearedIds(), (std::vector<int32_t>{1, 3}))
        << "what the devices cleared is cleared in the store";
    EXPECT_EQ(Plugins().BusyCount(), 0);
    // The plug-in that threw is set idle as well, before 1003 is asked.
    EXPECT_EQ(PluginTrail(), (std::vector<std::string>{"pm clear 1001", "pm idle", "pm clear 1002", "pm idle",
                                                       "pm clear 1003", "pm idle"}));
}

TEST_F(ClearTest, AThrowingZoneLookupKeepsTheNesFailureAndTheWalkGoesOn) {
    // Throws for 1001 alone; other NEs get the regular lookup.
    struct ThrowingZones : EAMUtil2DB {
        int zoneOf(const std::string& ne, std::string& zone) override {
            if (ne == "1001") throw std::runtime_error("zones down");
            return EAMUtil2DB::zoneOf(ne, zone);
        }
    };
    EAMUtil2DB::Install(std::make_unique<ThrowingZones>());
    AddAlarm(1, "1001");
    AddAlarm(2, "1002");
    // This failure is what leads to the zone lookup. When the lookup throws, the alarm is handled
    // as if a zone record existed: it stays filed under the device's code and is not cleared.
    Plugin(PM_DEV_PLUGIN).Script("1001", host::DevReply::WithIds(2, {}));
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2}, failMap, 0, 0), FM_HOK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_NE_ERR_2, {1}}}));
    EXPECT_EQ(ClearedIds(), std::vector<int32_t>{2});
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::clearAlarmLog, zone of Ne:fdn=1001, throw some exception!"));
}

// Stores that hand back empty handles beside real ones.
class EmptyHandleStore : public CurAlmMgr {
  public:
    int32_t getAlarmByLogId(const std::list<int32_t>& ids, AlmList& alarms, FailMap_t& failMap) override {
        // One empty handle before and one after the real alarms, so skipping has to work at both
        // ends of the list.
        alarms.push_back(AlmPtr());
        const int32_t result = CurAlmMgr::getAlarmByLogId(ids, alarms, failMap);
        alarms.push_back(AlmPtr());
        return result;
    }
    int32_t clearAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& logIds,
                              AlarmFilter& filter, AlmList& cleared, FailMap_t& failMap, long flag) override {
        cleared.push_back(AlmPtr());
        return CurAlmMgr::clearAlarmByLogId(userId, time, logIds, filter, cleared, failMap, flag);
    }
};

TEST_F(ClearTest, EmptyHandlesFromTheStoreAreSkipped) {
    CurAlmMgr::Install(std::make_unique<EmptyHandleStore>());
    AddAlarm(1, "1001");
    AddAlarm(2, "1002");
    for (int mode : {0, 11}) {
        SCOPED_TRACE(mode);
        // Both passes need current alarms, and the first one clears them.
        Store().FindAlarm(1)->cleared = 0;
        Store().FindAlarm(2)->cleared = 0;
        FailMap_t failMap;
        EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2}, failMap, mode, 0), FM_OK);
        EXPECT_TRUE(failMap.empty());
        EXPECT_EQ(ClearedIds(), (std::vector<int32_t>{1, 2}));
        EXPECT_TRUE(Traced(4, "CAlmOperateTask::clearAlarmLog, skipped an empty alarm handle"));
        IdMap notFound;
        IdMap failed;
        // The clear above has cleared alarm 1; the id-map overload needs it current to give FM_OK.
        Store().FindAlarm(1)->cleared = 0;
        EXPECT_EQ(Task().clearAlarmLog(-2, IdMap{{1, 10}}, "", 0, 0, notFound, failed), FM_OK);
        EXPECT_TRUE(Traced(4, "the store returned an empty alarm handle"));
    }
    std::list<int32_t> logIds;
    FailMap_t failMap;
    // The device step called directly: it puts into logIds the ids that may be cleared in the
    // store, and the empty handle adds none.
    Task().clearDevAlarm(ITOpInfo(), AlmList{AlmPtr(), Record(1, "1001")}, logIds, failMap);
    EXPECT_EQ(logIds, std::list<int32_t>{1});
    EXPECT_TRUE(Traced(4, "CAlmOperateTask::ClassifyAlarm, skipped an empty alarm handle"));
}

TEST_F(ClearTest, AnIdGivenTwiceCountsOnce) {
    AddAlarm(1);
    AddAlarm(2);
    for (int mode : {0, 11}) {
        SCOPED_TRACE(mode);
        Store().FindAlarm(1)->cleared = 0;
        Store().FindAlarm(2)->cleared = 0;
        FailMap_t failMap;
        // Three ids for two alarms. If the repeat counted, two clears would look like a partial
        // result.
        EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2, 1}, failMap, mode, 0), FM_OK);
        EXPECT_TRUE(failMap.empty());
        // Alarm 2 is not in the next request and can stay cleared.
        Store().FindAlarm(1)->cleared = 0;
        // FM_HOK is owed to the unknown 9, not to the repeated 1.
        EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 9, 1}, failMap, mode, 0), FM_HOK);
        EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {9}}}));
    }
}

TEST_F(ClearTest, TheStopFlagBeforeAnAlarmClearsNothing) {
    // Stopping is seen before the first alarm, or only before the second.
    for (int running : {0, 1}) {
        // With 1 the first alarm still passes and the stop is seen at the second. The first is not
        // cleared either, since no device is called before all alarms have been looked at.
        CFMServiceFlag::Install(std::make_unique<StopsAfter>(running));
        AddAlarm(1);
        AddAlarm(2);
        FailMap_t failMap;
        EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2}, failMap, 0, 0), FM_FAIL) << running;
        EXPECT_TRUE(ClearedIds().empty());
        EXPECT_TRUE(PluginTrail().empty());
        EXPECT_TRUE(Traced(3, "fm svc is stoping"));
    }
}

TEST_F(ClearTest, ClearedAlarmsTheAutoAckRulesWantAreAcknowledged) {
    // Wants alarm 2 alone, so alarm 1 shows that a clear by itself does not acknowledge.
    QVFMAutoAckAlarm::instance()->SetRealTimeRule([](const AlmRecord_t& alarm) { return alarm.logId == 2; });
    AddAlarm(1);
    AddAlarm(2);
    FailMap_t failMap;
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1, 2}, failMap, 11, 0), FM_OK);
    EXPECT_EQ(Store().FindAlarm(1)->ackFlag, 0);
    EXPECT_EQ(Store().FindAlarm(2)->ackFlag, 1);
    // Acknowledged in the name of the client who cleared, not of the system user.
    EXPECT_EQ(Store().FindAlarm(2)->ackUserId, 321);
}

// The clear by an id map.
struct MapCase {
    const char* name;
    // 0 takes the keys of idMap as log ids, 1 as devCsn values within the given NE; an unknown
    // kind such as 2 fails.
    long kind;
    // The value of an entry comes back with it: {9, 90} not found puts {9, 90} into notFound.
    IdMap idMap;
    int expected;
    IdMap notFound;
    IdMap failed;
    std::vector<int32_t> cleared;
};

class ClearByMapTest : public ClearTest, public ::testing::WithParamInterface<MapCase> {};

// Files alarm 4 under FM_FAIL instead of clearing it.
class RefusesFour : public CurAlmMgr {
  public:
    int32_t clearAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& logIds,
                              AlarmFilter& filter, AlmList& cleared, FailMap_t& failMap, long flag) override {
        // Alarm 4 is held back from the base call and so stays current, while the other ids are
        // cleared as usual.
        std::list<int32_t> others;
        for (int32_t id : logIds) {
            if (id == 4)
                addFailedId(failMap, id, FM_FAIL);
            else
                others.push_back(id);
        }
        return CurAlmMgr::clearAlarmByLogId(userId, time, others, filter, cleared, failMap, flag);
    }
};

TEST_P(ClearByMapTest, KindsOutputMapsAndResult) {
    const MapCase& c = GetParam();
    CurAlmMgr::Install(std::make_unique<RefusesFour>());
    for (int32_t id : {1, 2, 3, 4}) {
        AlmPtr alarm = AddAlarm(id);
        // Alarm 3 sits on the other NE. Kind 0 clears it all the same, as log ids are not bound to
        // the NE given, while kind 1 reports its devCsn 503 as not found.
        alarm->neFdn = id == 3 ? "NE=2" : "NE=1";
        // 501 to 504 do not overlap with the log ids, so mixing up the two kinds of key would
        // show.
        alarm->devCsn = 500 + id;
    }
    Store().FindAlarm(2)->cleared = 1;
    // Entries left from before: a known kind has to empty both maps first, an unknown kind must
    // leave them alone.
    IdMap notFound{{77, 77}};
    IdMap failed{{78, 78}};
    EXPECT_EQ(Task().clearAlarmLog(-2, c.idMap, "NE=1", c.kind, 0, notFound, failed), c.expected);
    if (c.kind != 0 && c.kind != 1) {
        EXPECT_EQ(notFound, (IdMap{{77, 77}})) << "untouched";
        EXPECT_EQ(failed, (IdMap{{78, 78}}));
        EXPECT_TRUE(Store().ClearFlags().empty());
        return;
    }
    EXPECT_EQ(notFound, c.notFound);
    EXPECT_EQ(failed, c.failed);
    std::vector<int32_t> cleared;
    // Alarm 2 was cleared before the call and 4 is refused, so 1 and 3 are the ones that can
    // change.
    for (int32_t id : {1, 3}) {
        if (!Cleared(id)) continue;
        cleared.push_back(id);
        EXPECT_EQ(Store().FindAlarm(id)->clearUserId, -2);
    }
    EXPECT_EQ(cleared, c.cleared);
    // One store call with flag 1, even for an empty id map.
    EXPECT_EQ(Store().ClearFlags(), std::vector<long>{1});
}

// An already cleared alarm appears in neither map but still lowers the result: {1, 2} gives
// FM_HOK, and {2, 9}, where nothing gets cleared, FM_FAIL. A refused alarm is reported by log id
// under either kind, so devCsn 504 comes back as {4, 40}; a devCsn that is not found keeps its
// key, as in {503, 30}.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearByMapTest,
    ::testing::Values(
        MapCase{"UnknownKind", 2, {{1, 10}}, FM_FAIL, {}, {}, {}},
        MapCase{"LogIdsAllCleared", 0, {{1, 10}, {3, 30}}, FM_OK, {}, {}, {1, 3}},
        MapCase{"LogIdNotFound", 0, {{1, 10}, {9, 90}}, FM_HOK, {{9, 90}}, {}, {1}},
        MapCase{"LogIdAlreadyClearedIsInNeitherMap", 0, {{1, 10}, {2, 20}}, FM_HOK, {}, {}, {1}},
        MapCase{"LogIdRefused", 0, {{1, 10}, {4, 40}}, FM_HOK, {}, {{4, 40}}, {1}},
        MapCase{"NothingCleared", 0, {{2, 20}, {9, 90}}, FM_FAIL, {{9, 90}}, {}, {}},
        MapCase{"DevCsnsOfTheNe", 1, {{501, 10}}, FM_OK, {}, {}, {1}},
        MapCase{"DevCsnOfAnotherNeIsNotFound", 1, {{501, 10}, {503, 30}}, FM_HOK, {{503, 30}}, {}, {1}},
        MapCase{"DevCsnRefused", 1, {{501, 10}, {504, 40}}, FM_HOK, {}, {{4, 40}}, {1}},
        MapCase{"NoIds", 0, {}, FM_OK, {}, {}, {}}),
    CaseName<MapCase>);

TEST_F(ClearTest, AckAndClearWithNoMatchChangesNothing) {
    AddAlarm(1);
    AlmList unmatched{Record(9, "1001")};  // emptied first
    // Finding no match is not a failure: both records come back in unmatched and the result is
    // FM_OK.
    EXPECT_EQ(Task().AckAndClearAlm(AlmList{Record(7, "1001"), Record(8, "1001")}, unmatched), FM_OK);
    EXPECT_EQ(unmatched.size(), 2u);
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::doAckAndClearAlmInner, not find the exact alarm. AlmSize: 2"));
    EXPECT_FALSE(Cleared(1));
    EXPECT_TRUE(Store().ClearFlags().empty());
}

TEST_F(ClearTest, AckAndClearActsAsTheSystemAndReturnsTheAcknowledgement) {
    AddAlarm(1);
    AddAlarm(2)->cleared = 1;  // its clear fails; the acknowledgement does not
    AlmList unmatched;
    // Later than the time set in SetUp, so the acknowledgement time below has to come from the
    // clock at this call.
    Os().SetNow(1700000400);
    // The clear comes back partial because of alarm 2. What the caller gets is the result of the
    // acknowledgement, which covers both alarms.
    EXPECT_EQ(Task().AckAndClearAlm(AlmList{Record(1, "1001"), Record(2, "1001")}, unmatched), FM_OK);
    EXPECT_TRUE(unmatched.empty());
    EXPECT_TRUE(PluginTrail().empty()) << "cleared directly";
    for (int32_t id : {1, 2}) {
        const AlmPtr alarm = Store().FindAlarm(id);
        EXPECT_EQ(alarm->cleared, 1);
        EXPECT_EQ(alarm->ackFlag, 1);
        EXPECT_EQ(alarm->ackUserId, FM_SYSTEM_USER_ID);
        EXPECT_EQ(alarm->ackTime, 1700000400);
    }
    // Not checked for alarm 2, which was cleared before the call and not by it.
    EXPECT_EQ(Store().FindAlarm(1)->clearUserId, FM_SYSTEM_USER_ID);
    EXPECT_TRUE(
        Traced(3, "CAlmOperateTask::doAckAndClearAlmInner, clearAlarmLog return 33001, input size:2"));
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::doAckAndClearAlmInner: ackAlarmLog return 33000, input size:2"));
}

TEST_F(ClearTest, AckAndClearWhileStoppingChangesNothing) {
    AddAlarm(1);
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    AlmList unmatched;
    // The stop is seen before either step, so the alarm is neither cleared nor acknowledged.
    EXPECT_EQ(Task().AckAndClearAlm(AlmList{Record(1, "1001")}, unmatched), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CAlmMsgOperateTask::UnAckAlms, the system is stopping!"));
    EXPECT_FALSE(Cleared(1));
    EXPECT_EQ(Store().FindAlarm(1)->ackFlag, 0);
}

TEST_F(ClearTest, ExceptionsNeverLeaveTheClears) {
    CurAlmMgr::Install(std::make_unique<ThrowingStore>());
    AddAlarm(1);
    FailMap_t failMap;
    // Mode 11 reaches the throwing store with no device in between.
    EXPECT_EQ(Task().clearAlarmLog(m_client, {1}, failMap, 11, 0), FM_EXCEPTION);
    IdMap notFound;
    IdMap failed;
    EXPECT_EQ(Task().clearAlarmLog(-2, IdMap{{1, 1}}, "", 0, 0, notFound, failed), FM_EXCEPTION);
    // Both overloads trace the same text, so one exception in each makes 2.
    EXPECT_EQ(TraceCount(5, "CAlmOperateTask::clearAlarmLog, throw some exception!"), 2u);
    // A device plug-in that throws is set idle and its NE's alarms are filed under FM_EXCEPTION.
    CurAlmMgr::Install(std::make_unique<CurAlmMgr>());
    AddAlarm(2);
    Plugin(PM_DEV_PLUGIN).ScriptAll(host::DevReply::Throws());
    failMap.clear();
    // An exception from a device stays within its NE. It is filed, and the result is FM_FAIL
    // because nothing was cleared, not FM_EXCEPTION as for the throwing store.
    EXPECT_EQ(Task().clearAlarmLog(m_client, {2}, failMap, 0, 0), FM_FAIL);
    EXPECT_EQ(failMap, (FailMap_t{{FM_EXCEPTION, {2}}}));
    EXPECT_EQ(Plugins().BusyCount(), 0);
    EXPECT_FALSE(Cleared(2));
    std::list<int32_t> logIds;
    failMap.clear();
    // Called directly, the device step lets no exception out either; it files the alarm and adds
    // nothing to logIds.
    Task().clearDevAlarm(ITOpInfo(), AlmList{Record(2, "1001")}, logIds, failMap);
    EXPECT_TRUE(logIds.empty());
    EXPECT_EQ(failMap, (FailMap_t{{FM_EXCEPTION, {2}}}));
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::clearAlarmLog, clear Ne:fdn=1001, throw some exception!"));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
