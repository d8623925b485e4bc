// Bad input over the operations that take alarm ids: no id, ids given twice, 200 000 ids, ids of no
// current alarm, empty handles. Each gives a clear result code, leaves the alarms it was not asked
// about (or could not handle) as they were, and never crashes.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "eamutil2db/eam_util2db.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"

namespace Norvfm {
namespace test {
namespace {

using Ids = std::list<int32_t>;
using Operation = std::function<int(CAlmOperateTask&, const ClientOPInfo_t&, const Ids&, FailMap_t&)>;

// The inputs, in the order of the expected codes below; the store holds alarms 1, 2 and 3.
enum Input { NO_ID, REPEATED, UNKNOWN, MANY, INPUTS };
// Indexed by Input, so a new kind of input needs an enumerator before INPUTS, a name at the same
// place here and one more code in each row of the cases.
const char* const kInputNames[INPUTS] = {"no id", "ids given twice", "unknown ids", "200000 ids"};
constexpr int32_t kMany = 200000;

// The order and the repeats are kept in the list as written, so an operation meets 9 twice in 8,
// 9, 9 and has to cope with the second one itself.
Ids InputIds(Input input) {
    switch (input) {
        case NO_ID:
            return {};
        case REPEATED:
            return {1, 1, 2, 2};
        case UNKNOWN:
            return {8, 9, 9};
        // MANY lands here. The list runs from 1 to 200000, so ids 1, 2 and 3 name stored alarms
        // and the other 199997 name none.
        default: {
            Ids ids(kMany);
            std::iota(ids.begin(), ids.end(), 1);
            return ids;
        }
    }
}

// One operation with the code it must give for each input. The position counts: expected[UNKNOWN],
// the third code, belongs to the ids 8, 9, 9. The lambda in call hides the differing signatures
// behind one type.
struct BadInputCase {
    const char* name;
    Operation call;
    int expected[INPUTS];
};

// The clear by an id map, given the ids as keys (an id given twice is one key).
int ClearByMap(CAlmOperateTask& task, const Ids& ids, FailMap_t& failMap) {
    std::map<int32_t, int32_t> idMap;
    for (int32_t id : ids) idMap[id] = id;
    // This overload reports through two maps instead of a FailMap_t. Both are folded into failMap
    // below, so the checks on filed ids can treat this operation like the others.
    std::map<int32_t, int32_t> notFound;
    std::map<int32_t, int32_t> failed;
    const int result =
        task.clearAlarmLog(-2, idMap, "", CAlmOperateTask::CLEAR_BY_LOG_ID, 0, notFound, failed);
    for (const auto& entry : notFound) addFailedId(failMap, entry.first, FM_REC_NOT_FOUND);
    for (const auto& entry : failed) addFailedId(failMap, entry.first, FM_FAIL);
    return result;
}

// Starts each test with alarms 1, 2 and 3 in the store. The ids of InputIds and the look-up by
// position in States() depend on exactly these three.
class BadInputTest : public OperateTaskTest {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        EAMUtil2DB::instance()->SetZone("1001", "zone-1");
        for (int32_t id : {1, 2, 3}) AddAlarm(id);
    }
    // What the operations change on an alarm.
    static std::vector<std::string> States() {
        // One text per alarm in the order of AllAlarms(), for example "1:0,0,2" for alarm 1 when
        // it is not acked, not cleared and of level 2. A change to a field left out here would go
        // unnoticed.
        std::vector<std::string> states;
        for (const AlmPtr& alarm : Store().AllAlarms())
            states.push_back(std::to_string(alarm->logId) + ":" + std::to_string(alarm->ackFlag) + "," +
                             std::to_string(alarm->cleared) + "," + std::to_string(alarm->level));
        return states;
    }
};

// Runs 13 operations over 4 inputs, 52 calls on one store, so the alarms are put back before each
// call and SCOPED_TRACE tells which call failed.
TEST_F(BadInputTest, EveryOperationAnswersBadInputWithAClearCode) {
    const BadInputCase cases[] = {
        {"ackAlarmLog",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             return t.ackAlarmLog(c, ids, m, 0);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
        {"unAckAlmLog",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             return t.unAckAlmLog(c, ids, m);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
        {"confirmAlarmLog",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             return t.confirmAlarmLog(c, ids, m, true);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
        {"unconfirmAlarmLog",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             return t.unconfirmAlarmLog(c, ids, m, true);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
        {"ackAlarmLogWithRightCheck",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             // The variants with a right check answer FM_REC_NOT_FOUND when none of the ids is
             // known, where the plain ones above answer FM_FAIL.
             return t.ackAlarmLogWithRightCheck(c, ids, m);
         },
         {FM_OK, FM_OK, FM_REC_NOT_FOUND, FM_HOK}},
        {"unAckAlarmLogWithRightCheck",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             return t.unAckAlarmLogWithRightCheck(c, ids, m);
         },
         {FM_OK, FM_OK, FM_REC_NOT_FOUND, FM_HOK}},
        {"clearAlarmLog through the devices",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             // The two clears by id list fail on an empty list, while the other operations here
             // answer FM_OK to it. They differ in the fourth argument, 0 here and 11 in the next
             // row.
             return t.clearAlarmLog(c, ids, m, 0, 0);
         },
         {FM_FAIL, FM_OK, FM_FAIL, FM_HOK}},
        {"clearAlarmLog directly",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             return t.clearAlarmLog(c, ids, m, 11, 0);
         },
         {FM_FAIL, FM_OK, FM_FAIL, FM_HOK}},
        {"clearAlarmLog by id map",
         [](CAlmOperateTask& t, const ClientOPInfo_t&, const Ids& ids, FailMap_t& m) {
             return ClearByMap(t, ids, m);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
        {"levelRedefineCurAlm",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             // The alarms start at level 2, so a redefinition to 5 shows in States() if it reaches
             // an alarm that was not asked about.
             return t.levelRedefineCurAlm(c, ids, CUR_ALM_LEVEL_NEW, 5, m);
         },
         {FM_OK, FM_OK, FM_REC_NOT_FOUND, FM_HOK}},
        // The devices still hold every alarm they are asked about. (checkAlarmLog drops the ids not
        // found when one NE was checked: its own test says so.)
        {"CheckActiveAlmLog",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             // A fresh count for each call, so nothing carries over from one input to the next.
             long neCount = 1;
             return t.CheckActiveAlmLog(c, ids, m, neCount);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
        {"CheckActiveAlmList",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             long neCount = 1;
             return t.CheckActiveAlmList(c, ids, m, neCount);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
        {"checkAlarmList",
         [](CAlmOperateTask& t, const ClientOPInfo_t& c, const Ids& ids, FailMap_t& m) {
             return t.checkAlarmList(c, ids, m);
         },
         {FM_OK, FM_OK, FM_FAIL, FM_HOK}},
    };
    const ClientOPInfo_t client = MakeClient("alice");
    for (const BadInputCase& c : cases) {
        for (int input = 0; input < INPUTS; ++input) {
            SCOPED_TRACE(std::string(c.name) + ", " + kInputNames[input]);
            for (int32_t id : {1, 2, 3}) {
                const AlmPtr alarm = Store().FindAlarm(id);
                alarm->cleared = 0;
                // The mixed start makes stray changes visible in both directions: an ack of the
                // whole store would show on alarms 1 and 2, an unack of it on alarm 3.
                alarm->ackFlag = id == 3 ? 1 : 0;
                alarm->level = 2;
            }
            const std::vector<std::string> before = States();
            const Ids ids = InputIds(static_cast<Input>(input));
            FailMap_t failMap;
            EXPECT_EQ(c.call(Task(), client, ids, failMap), c.expected[input]);
            std::list<int32_t> filed;
            getFailedIds(failMap, filed);
            // The set drops repeats, so 8, 9, 9 compares equal to {8, 9} whether 9 was filed once
            // or twice.
            const std::set<int32_t> failed(filed.begin(), filed.end());
            switch (input) {
                case NO_ID:
                case UNKNOWN:
                    EXPECT_EQ(States(), before) << "no alarm changed";
                    EXPECT_EQ(failed, input == NO_ID ? std::set<int32_t>{} : (std::set<int32_t>{8, 9}));
                    break;
                case REPEATED:
                    EXPECT_TRUE(failed.empty());
                    // Index 2 is alarm 3, the third one added. Alarms 1 and 2 are not compared,
                    // since the operations differ in what they do to them.
                    EXPECT_EQ(States()[2], before[2]) << "alarm 3 was not asked about";
                    break;
                default:
                    // 200000 - 3 = 199997 ids are filed one by one, while the call as a whole
                    // answers FM_HOK because the three known alarms were handled.
                    EXPECT_EQ(failed.size(), static_cast<size_t>(kMany - 3)) << "each unknown id filed";
                    EXPECT_EQ(failed.count(1) + failed.count(2) + failed.count(3), 0u);
                    break;
            }
        }
    }
}

// Empty handles stand before and after a real record, so the clear has to get past the first one
// to reach alarm 1. They count neither as a failure nor as unmatched.
TEST_F(BadInputTest, EmptyHandlesInTheRecordsOfTheSystemClear) {
    AlmList records{AlmPtr(), Record(1, "1001"), AlmPtr()};
    AlmList unmatched;
    EXPECT_EQ(Task().AckAndClearAlm(records, unmatched), FM_OK);
    EXPECT_TRUE(unmatched.empty());
    EXPECT_EQ(Store().FindAlarm(1)->cleared, 1);
    EXPECT_EQ(Store().FindAlarm(2)->cleared, 0);

    // With nothing but empty handles the device clear has no id to list and none to file as
    // failed, so both outputs stay empty.
    std::list<int32_t> logIds;
    FailMap_t failMap;
    Task().clearDevAlarm(ITOpInfo(), AlmList{AlmPtr(), AlmPtr()}, logIds, failMap);
    EXPECT_TRUE(logIds.empty());
    EXPECT_TRUE(failMap.empty());
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
