/*
 * Drives batch operations on alarms through the operate task and checks each stage by its visible
 * effects. The first tests call single steps through a peer class: type to right key, the MO-right
 * filter and the text of NE names. The dispatcher tests send text pieces to batchOperateAlarm,
 * which joins them in the batch buffer, checks the key, filters the ids, runs the operation and
 * stores a result. They then read the alarm store, fail map, plugin trail, sent events and stored
 * results. Those collaborators are shared instances, so a test that replaces one does so before it
 * adds alarms or sends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "fm_business/tc_buff_mgr.h"
#include "fm_client/product_customize.h"
#include "fm_common/comment_changed_event.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/fm_audit.h"
#include "fm_common/mo_audit_mgr.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/rec_string_map.h"
#include "fmtask/result_codes.h"
#include "operations/batch_operations.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"

namespace Norvfm {
namespace test {
namespace {

using Ids = std::list<int32_t>;

// Base of the fixtures here: one client, plus helpers that tie alarms to numbered NEs so that a
// right can be denied per NE.
class BatchTest : public OperateTaskTest {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        // The later expectations depend on these values: 7 comes back as the sessionId of a stored
        // result and 321 as the ackUserId of an acknowledged alarm.
        m_client = MakeClient("alice", 7, 321);
    }

    // A current alarm of the NE with the FDN "NE=<ne>" (oid "100<ne>") in the list.
    static AlmPtr AddOnNe(int32_t logId, int ne, int32_t listId = 0) {
        // NE 2, for example, gives the oid "1002" here and the FDN "NE=2" below.
        AlmPtr alarm = AddAlarm(logId, "100" + std::to_string(ne));
        alarm->neFdn = "NE=" + std::to_string(ne);
        alarm->listId = listId;
        // nefdn and neFdn are two separate fields that differ only in case; the mapping leads from
        // the first to the second.
        ProductCustomizeModuleManager::instance()->SetMapping(alarm->nefdn, alarm->neFdn);
        return alarm;
    }
    // The denied object must be spelled exactly as AddOnNe spells neFdn, and the user must be the
    // one in m_client, or the denial would match no alarm of the test.
    static void DenyNe(int ne) {
        host::CUserSecurity::instance()->DenyObject("alice", "NE=" + std::to_string(ne));
    }

    ClientOPInfo_t m_client;
};

// --- Operation keys ---

struct KeyCase {
    // Serves as the test's name suffix. Gtest needs these unique within a suite, so Ack1 and Ack7,
    // which share a key, carry their type number.
    const char* name;
    int type;
    int expected;
    const char* key;  // the key after the call (a refused type leaves it as it was)
};

class AccIdTest : public BatchTest, public ::testing::WithParamInterface<KeyCase> {};

// The key starts with a marker text, so a refused type that wrote to it, even an empty string,
// would be noticed.
TEST_P(AccIdTest, TypeGivesItsKeyOrIsRefused) {
    const KeyCase& c = GetParam();
    std::string key = "unchanged";
    EXPECT_EQ(CAlmOperateTaskPeer::GetAccID(Task(), c.type, key), c.expected);
    EXPECT_EQ(key, c.key);
    // Comparing the two booleans checks both directions: the error is traced for a refused type
    // and is absent for an accepted one.
    EXPECT_EQ(Traced(5, "CAlmOperateTask::getAccID, operate type:" + std::to_string(c.type) + " error!"),
              c.expected != FM_OK);
}

// The types run from -1 to 15 without a gap, which covers both edges of the range and the holes at
// 3, 4 and 6. Several types share one key, for example 0, 9, 11 and 12.
INSTANTIATE_TEST_SUITE_P(Cases, AccIdTest,
                         ::testing::Values(KeyCase{"Clear0", 0, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Ack1", 1, FM_OK, "Confirm_Current_Active_Alm"},
                                           KeyCase{"Unack2", 2, FM_OK, "Unconfirm_Current_Active_Alm"},
                                           KeyCase{"None3", 3, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"None4", 4, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"Check5", 5, FM_OK, "Alm_Check_If_Exist"},
                                           KeyCase{"None6", 6, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"Ack7", 7, FM_OK, "Confirm_Current_Active_Alm"},
                                           KeyCase{"Unack8", 8, FM_OK, "Unconfirm_Current_Active_Alm"},
                                           KeyCase{"Clear9", 9, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Check10", 10, FM_OK, "Alm_Check_If_Exist"},
                                           KeyCase{"Clear11", 11, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Clear12", 12, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Lock13", 13, FM_OK, "Lock_Alarm_List"},
                                           KeyCase{"Unlock14", 14, FM_OK, "Unlock_Alarm_List"},
                                           KeyCase{"Above15", 15, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"Negative", -1, FM_PARA_ERROR, "unchanged"}),
                         CaseName<KeyCase>);

// --- MO-right filter ---

TEST_F(BatchTest, FilterByLogIdKeepsTheAllowedInVisitingOrderAndFilesTheRefused) {
    AddOnNe(1, 1);
    AddOnNe(2, 2);
    AddOnNe(3, 1);
    DenyNe(2);
    // Neither ascending nor in the order the alarms were added, so the expected {3, 1} shows that
    // the filter keeps the order of the request.
    Ids ids{3, 2, 99, 1};
    // The entry for 50 is there beforehand to show that the filter adds to the caller's map and
    // does not reset it.
    FailMap_t failMap{{FM_FAIL, {50}}};
    CAlmOperateTaskPeer::FilterByMORight(Task(), false, ids, "Confirm_Current_Active_Alm", m_client.token,
                                         failMap);
    EXPECT_EQ(ids, (Ids{3, 1})) << "99 has no current alarm: on neither list";
    EXPECT_EQ(failMap, (FailMap_t{{FM_FAIL, {50}}, {FM_NO_MO_RIGHT, {2}}}));
}

TEST_F(BatchTest, FilterRefusesEveryAlarmWhenTheKeyIsRefused) {
    AddOnNe(1, 1);
    AddOnNe(2, 1);
    // No NE is denied here; the user is refused the key itself. The filter then treats each alarm
    // as refused and files it, leaving no id to operate on.
    host::CUserSecurity::instance()->RefuseOperation("alice", "Alm_Check_If_Exist", FM_NO_MO_RIGHT);
    Ids ids{1, 2};
    FailMap_t failMap;
    CAlmOperateTaskPeer::FilterByMORight(Task(), false, ids, "Alm_Check_If_Exist", m_client.token, failMap);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {1, 2}}}));
}

TEST_F(BatchTest, FilterByListIdDecidesEachListOnceOverAllItsAlarms) {
    AddOnNe(1, 1, 10);
    AddOnNe(2, 1, 20);
    // Alarm 3 lies between the allowed alarms 2 and 4 of the same list, so an allowed alarm before
    // or after the refused one must not save the list.
    AddOnNe(3, 2, 20);  // list 20 holds a refused alarm
    AddOnNe(4, 1, 20);
    AddOnNe(5, 1, 10);
    AddOnNe(6, 1, 30);
    DenyNe(2);
    // List 10 is asked for twice and must survive once. List 40 has no alarms, so it ends up
    // neither in the ids nor in the fail map.
    Ids ids{20, 10, 40, 30, 10};
    FailMap_t failMap;
    CAlmOperateTaskPeer::FilterByMORight(Task(), true, ids, "Lock_Alarm_List", m_client.token, failMap);
    EXPECT_EQ(ids, (Ids{10, 30})) << "each allowed list once, in first-visit order";
    EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {20}}})) << "the refused list once";
}

// --- NE names ---

class NeNamesTest : public BatchTest {
  protected:
    // Oids "1" to "<n>", named "ne<i>".
    static std::list<std::string> NamedOids(int n) {
        std::list<std::string> oids;
        for (int i = 1; i <= n; ++i) {
            oids.push_back(std::to_string(i));
            // The name is registered under the same oid that goes into the list; an oid left
            // without a name would take the FDN fallback instead.
            CRecStringMap::Instance()->setnefdnOIDName(std::to_string(i), "ne" + std::to_string(i));
        }
        return oids;
    }
    static std::string Names(int from, int to) {
        std::string text;
        // Each name is followed by two spaces, the last one included, so expected texts end in
        // blanks.
        for (int i = from; i <= to; ++i) text += "ne" + std::to_string(i) + "  ";
        return text;
    }
};

// Twenty-five oids give twenty names and the mark, exactly twenty give no mark, and none leave the
// text empty. The first call also shows that names are appended to text already there.
TEST_F(NeNamesTest, AtMostTwentyNamesThenAMark) {
    std::string text = "NEs: ";
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, NamedOids(25));
    // The separator after ne20 and the blank that opens the mark make three spaces before the
    // dots.
    EXPECT_EQ(text, "NEs: " + Names(1, 20) + " ...");
    text.clear();
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, NamedOids(20));
    EXPECT_EQ(text, Names(1, 20));
    text.clear();
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, {});
    EXPECT_EQ(text, "");
}

TEST_F(NeNamesTest, AnNeWithoutANameGivesItsFdn) {
    CRecStringMap::Instance()->setnefdnOIDName("1", "ne1");
    // An empty name and a single blank both count as no name, just like oid 4, which is not
    // registered at all.
    CRecStringMap::Instance()->setnefdnOIDName("2", "");
    CRecStringMap::Instance()->setnefdnOIDName("3", " ");
    ProductCustomizeModuleManager::instance()->SetMapping("2", "NE=2");
    ProductCustomizeModuleManager::instance()->SetMapping("3", "NE=3");
    ProductCustomizeModuleManager::instance()->SetMapping("4", "NE=4");
    std::string text;
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, {"1", "2", "3", "4", "5"});
    // Of the four closing blanks, two follow NE=4 and two follow the empty FDN of oid 5.
    EXPECT_EQ(text, "ne1  NE=2  NE=3  NE=4    ") << "5 is unknown everywhere: an empty FDN";
}

// --- The dispatcher ---

// Records which walk the MO-right filter asked for.
class VisitRecordingStore : public CurAlmMgr {
  public:
    void visitCurrentAlarmByLogId(const std::list<int32_t>& ids, AlarmVisitor& visitor) override {
        // Noted before the base class does the real walk, so the filter still sees the alarms and
        // behaves as with the plain store.
        Record("log");
        CurAlmMgr::visitCurrentAlarmByLogId(ids, visitor);
    }
    void visitCurrentAlarmByListId(const std::list<int32_t>& ids, AlarmVisitor& visitor) override {
        Record("list");
        CurAlmMgr::visitCurrentAlarmByListId(ids, visitor);
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<std::string> Visits() const {
        std::lock_guard<std::mutex> guard(m_visitMutex);
        return m_visits;
    }

  private:
    void Record(const char* walk) {
        std::lock_guard<std::mutex> guard(m_visitMutex);
        m_visits.push_back(walk);
    }
    // Mutable because the const method Visits has to lock it too.
    mutable std::mutex m_visitMutex;
    std::vector<std::string> m_visits;
};

// A batch buffer that completes every batch with the ids it was given (none by default), or throws.
class ScriptedBuffer : public CTCBuffMgr {
  public:
    // The piece text is ignored. The ids argument is the output through which the dispatcher
    // receives the joined batch, and FM_OK marks the batch as complete.
    int32_t BuffMgr(int32_t, int32_t, std::list<int32_t>& ids, const std::string&) override {
        // Thrown before ids is touched, so the dispatcher gets neither a code nor a batch.
        if (raise) throw std::runtime_error("batch buffer down");
        ids = delivered;
        return FM_OK;
    }
    std::list<int32_t> delivered;
    bool raise = false;
};

// Fixture for whole batches: Send goes in through the dispatcher, and the other helpers read back
// what it stored, changed or sent.
class DispatchTest : public BatchTest {
  protected:
    void SetUp() override {
        BatchTest::SetUp();
        // Fixes the clock, so that an acknowledge time can be compared with an exact value.
        Os().SetNow(1700000500);
    }
    static CTCBuffMgr& Buffer() { return *CTCBuffMgr::Instance(); }
    // Sends the batch as one piece.
    int Send(int type, const Ids& ids, int32_t batchId = 4) {
        // Piece 1 of 1 completes the batch at once, so a single call runs through to the stored
        // result.
        return Task().batchOperateAlarm(m_client, batchId, type, m_failMap, CTCBuffMgr::PieceText(1, 1, ids));
    }
    static std::vector<CTCBuffMgr::OperateRst> Stored() { return Buffer().OperateResults().Recent(); }
    // The one result stored; fails the test when there is not exactly one.
    static CTCBuffMgr::OperateRst OnlyStored() {
        const std::vector<CTCBuffMgr::OperateRst> stored = Stored();
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // do not compile in a function that returns one. The next line therefore has to cope with
        // an empty vector.
        EXPECT_EQ(stored.size(), 1u);
        return stored.empty() ? CTCBuffMgr::OperateRst{} : stored.back();
    }
    // The alarm must be in the store, since the result of FindAlarm is dereferenced unchecked.
    static bool Acked(int32_t logId) { return Store().FindAlarm(logId)->ackFlag == 1; }
    // The lock events sent, as "<type>:<list id>", in order.
    static std::vector<std::string> ListEvents() {
        std::vector<std::string> events;
        for (const SentEvent& sent : CCommonEventSender::instance()->SentEvents()) {
            const CCommentChangedEvent event(sent.event);
            // For lock events the lCsn field carries the list id, so locking list 10 reads "4:10".
            events.push_back(std::to_string(event.getType()) + ":" + std::to_string(event.getlCsn()));
        }
        return events;
    }

    // Passed by reference to each Send and not cleared in between, so failures add up over several
    // sends in one test.
    FailMap_t m_failMap;
};

TEST_F(DispatchTest, AnIncompleteBatchStoresContinueAndTheLastPieceRunsTheWholeBatch) {
    AddOnNe(1, 1);
    AddOnNe(2, 1);
    const std::string first = CTCBuffMgr::PieceText(1, 2, {1});
    EXPECT_EQ(Task().batchOperateAlarm(m_client, 4, 1, m_failMap, first), FM_OK);
    std::vector<CTCBuffMgr::OperateRst> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].result, FM_BATCH_CONTINUE);
    EXPECT_EQ(stored[0].successCount, 0u);
    EXPECT_EQ(stored[0].batchId, 4);
    EXPECT_EQ(stored[0].sessionId, 7);
    EXPECT_EQ(stored[0].batchText, first);
    EXPECT_FALSE(Acked(1)) << "nothing runs before the batch is complete";

    const std::string last = CTCBuffMgr::PieceText(2, 2, {2});
    // The same client, batch id and type as the first piece, which is how the two belong together.
    // The success count of 2 covers both pieces, although the stored text is that of the last one.
    EXPECT_EQ(Task().batchOperateAlarm(m_client, 4, 1, m_failMap, last), FM_OK);
    stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].result, FM_OK);
    EXPECT_EQ(stored[1].successCount, 2u);
    EXPECT_EQ(stored[1].batchText, last);
    EXPECT_TRUE(Acked(1));
    EXPECT_TRUE(Acked(2));
}

TEST_F(DispatchTest, AMalformedPieceReturnsTheBufferCodeAndStoresNothing) {
    AddOnNe(1, 1);
    // The header announces one piece of one, so the batch would be complete; the empty id between
    // the two commas is what gets it refused.
    EXPECT_EQ(Task().batchOperateAlarm(m_client, 4, 1, m_failMap, "1/1:1,,2"), FM_PARA_ERROR);
    EXPECT_EQ(Buffer().OperateResults().Total(), 0u);
    EXPECT_FALSE(Acked(1));
}

TEST_F(DispatchTest, UnsupportedTypesOnACompleteBatchStoreNothingAndRunNothing) {
    AddOnNe(1, 1);
    for (int type : {3, 4, 6, 15, -1}) {
        // Adding the type gives each round its own batch id, from 9 for type -1 to 25 for type 15,
        // so no round meets the batch of another.
        EXPECT_EQ(Send(type, {1}, 10 + type), FM_PARA_ERROR) << type;
        EXPECT_TRUE(Traced(5, "CAlmOperateTask::getAccID, operate type:" + std::to_string(type) + " error!"));
    }
    EXPECT_EQ(Buffer().OperateResults().Total(), 0u);
    EXPECT_FALSE(Acked(1));
    EXPECT_EQ(Store().FindAlarm(1)->cleared, 0);
    EXPECT_TRUE(m_failMap.empty());
}

// What each type does to alarms 1 and 2 (NE 1, lists 10 and 20), as the stand-ins see it.
enum class Effect { DEVICE_CLEAR, DIRECT_CLEAR, ACK, UNACK, DEVICE_CHECK, LOCK, UNLOCK };

// Pairs a type with the effect expected from it; types with the same effect share one branch of
// the checks.
struct TypeCase {
    const char* name;
    int type;
    Effect effect;
};

class TypeTableTest : public DispatchTest, public ::testing::WithParamInterface<TypeCase> {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        auto store = std::make_unique<VisitRecordingStore>();
        // The raw pointer is taken before ownership moves to CurAlmMgr, and it stays valid only
        // while this store remains installed.
        m_store = store.get();
        // Must come before the alarms are added, so that they land in the recording store.
        CurAlmMgr::Install(std::move(store));
        ASSERT_EQ(Task().Init(), FM_OK);  // the supplier of the lock events
        AddOnNe(1, 1, 10);
        AddOnNe(2, 1, 20);
    }
    VisitRecordingStore* m_store = nullptr;
};

TEST_P(TypeTableTest, EachTypeRunsItsOperationOnTheIdsOfItsLookup) {
    const TypeCase& c = GetParam();
    // Unacknowledging needs acknowledged alarms, or the final check would hold without the
    // operation having done anything.
    if (c.effect == Effect::UNACK)
        for (int32_t id : {1, 2}) Store().FindAlarm(id)->ackFlag = 1;
    if (c.effect == Effect::UNLOCK) {
        AlmList affected;
        FailMap_t locked;
        // Locks directly in the store and not through the dispatcher, so the setup leaves no
        // visit, stored result or lock event that the later checks would count.
        ASSERT_EQ(Store().lockAlmList({10, 20}, affected, locked), FM_OK);
    }
    const bool byList = c.effect == Effect::LOCK || c.effect == Effect::UNLOCK;
    // Both forms address the same two alarms: log ids 1 and 2 lie in lists 10 and 20. The success
    // count is therefore 2 either way.
    EXPECT_EQ(Send(c.type, byList ? Ids{10, 20} : Ids{1, 2}), FM_OK);
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, FM_OK);
    EXPECT_EQ(stored.successCount, 2u);
    EXPECT_TRUE(m_failMap.empty());
    EXPECT_EQ(m_store->Visits(), std::vector<std::string>{byList ? "list" : "log"});
    EXPECT_TRUE(CFMAudit::Instance()->Records().empty()) << "the batch path writes no audit record";

    const std::vector<int32_t> both{1, 2};
    switch (c.effect) {
        case Effect::DEVICE_CLEAR:
            EXPECT_EQ(ClearedIds(), both);
            // One request for two alarms, because both are on the NE with oid 1001.
            EXPECT_EQ(PluginTrail(), (std::vector<std::string>{"pm clear 1001", "pm idle"}));
            break;
        case Effect::DIRECT_CLEAR:
            EXPECT_EQ(ClearedIds(), both);
            EXPECT_TRUE(PluginTrail().empty());
            break;
        case Effect::ACK:
            for (int32_t id : both) {
                EXPECT_TRUE(Acked(id));
                EXPECT_EQ(Store().FindAlarm(id)->ackTime, 1700000500) << "acknowledged now";
                // The user id given to MakeClient in SetUp.
                EXPECT_EQ(Store().FindAlarm(id)->ackUserId, 321);
            }
            break;
        case Effect::UNACK:
            for (int32_t id : both) EXPECT_FALSE(Acked(id));
            break;
        case Effect::DEVICE_CHECK:
            EXPECT_EQ(PluginTrail(), (std::vector<std::string>{"pm check NE=1", "pm idle"}));
            EXPECT_TRUE(ClearedIds().empty()) << "the device still holds both";
            break;
        case Effect::LOCK:
        case Effect::UNLOCK: {
            const bool locked = c.effect == Effect::LOCK;
            EXPECT_EQ(Store().IsListLocked(10), locked);
            EXPECT_EQ(Store().IsListLocked(20), locked);
            // Event type 4 reports a lock and 5 an unlock; the order of the events follows the
            // order of the lists sent.
            const std::string type = locked ? "4" : "5";
            EXPECT_EQ(ListEvents(), (std::vector<std::string>{type + ":10", type + ":20"}));
            break;
        }
    }
}

// A new type needs a row here as well as in the list of EveryTypeOfTheTableIsCovered. CheckList10
// is looked up by log id in spite of its label, as only the lock and unlock types go by list id.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeTableTest,
    ::testing::Values(TypeCase{"ClearOnDevices0", 0, Effect::DEVICE_CLEAR}, TypeCase{"Ack1", 1, Effect::ACK},
                      TypeCase{"Unack2", 2, Effect::UNACK}, TypeCase{"CheckLog5", 5, Effect::DEVICE_CHECK},
                      TypeCase{"Ack7", 7, Effect::ACK}, TypeCase{"Unack8", 8, Effect::UNACK},
                      TypeCase{"ClearOnDevices9", 9, Effect::DEVICE_CLEAR},
                      TypeCase{"CheckList10", 10, Effect::DEVICE_CHECK},
                      TypeCase{"ClearDirectly11", 11, Effect::DIRECT_CLEAR},
                      TypeCase{"ClearDirectly12", 12, Effect::DIRECT_CLEAR},
                      TypeCase{"Lock13", 13, Effect::LOCK}, TypeCase{"Unlock14", 14, Effect::UNLOCK}),
    CaseName<TypeCase>);

TEST_F(DispatchTest, EveryTypeOfTheTableIsCovered) {
    // The table above and the dispatcher's table name the same types.
    std::vector<int> types;
    // Order counts as well as content, so a row that is added, removed or moved in
    // kBatchOperations makes this test fail.
    for (const BatchOperation_t& operation : kBatchOperations) types.push_back(operation.type);
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 5, 7, 8, 9, 10, 11, 12, 13, 14}));
}

// --- Rights ---

TEST_F(DispatchTest, AClientRefusedTheKeyGetsTheCheckCodeForEveryIdAndNothingRuns) {
    // A code of the test's own, which shows that the answer of the right check is passed on as it
    // is, both as the return value and as the key in the fail map.
    constexpr int32_t kRefused = 33990;
    AddOnNe(1, 1);
    AddOnNe(2, 1);
    host::CUserSecurity::instance()->RefuseOperation("alice", "Clear_Current_Active_Alm", kRefused);
    // Id 1 is sent twice but filed once.
    EXPECT_EQ(Send(11, {1, 2, 1}), kRefused);
    EXPECT_EQ(m_failMap, (FailMap_t{{kRefused, {1, 2}}}));
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, kRefused);
    EXPECT_EQ(stored.successCount, 0u);
    EXPECT_EQ(stored.failMap, m_failMap);
    EXPECT_TRUE(ClearedIds().empty());
    const std::vector<AuditRecord> records = CFMAudit::Instance()->Records();
    ASSERT_EQ(records.size(), 1u) << "exactly the host's record of the refusal";
    EXPECT_EQ(records[0].form, "right");
    EXPECT_EQ(records[0].key, "Clear_Current_Active_Alm");
    EXPECT_EQ(records[0].user, "alice");
}

TEST_F(DispatchTest, TheRightIsCheckedEvenWithMOAuditingOff) {
    // Turning MO auditing off drops the filter per NE, but the check of the operation key still
    // applies.
    CMOAuditMgr::instance()->SetMOAudit(false);
    AddOnNe(1, 1);
    host::CUserSecurity::instance()->RefuseOperation("alice", "Confirm_Current_Active_Alm", FM_NO_MO_RIGHT);
    EXPECT_EQ(Send(1, {1}), FM_NO_MO_RIGHT);
    EXPECT_FALSE(Acked(1));
    EXPECT_EQ(OnlyStored().result, FM_NO_MO_RIGHT);
}

// --- MO-right filter ---

TEST_F(DispatchTest, OneRefusedAlarmOfThreeCutsTheBatch) {
    AddOnNe(1, 1);
    AddOnNe(2, 2);
    AddOnNe(3, 1);
    DenyNe(2);
    // Alarms 1 and 3 run and alarm 2 is refused; such a partial success is answered with FM_HOK
    // instead of the refusal code.
    EXPECT_EQ(Send(1, {1, 2, 3}), FM_HOK);
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::batchOperateAlarm, return FM_HOK!"));
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_NO_MO_RIGHT, {2}}}));
    EXPECT_TRUE(Acked(1));
    EXPECT_FALSE(Acked(2));
    EXPECT_TRUE(Acked(3));
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, FM_HOK);
    EXPECT_EQ(stored.successCount, 2u);
    EXPECT_EQ(stored.failMap, m_failMap);
    // The counts must add up: 3 ids sent, 1 filed as failed, 3 - 1 = 2 successes.
    EXPECT_TRUE(Traced(3,
                       "CAlmOperateTask::batchOperateAlarm:lRetVal:33001, uiOriginalCount:3,uiSucNum:2, "
                       "uiFailedNum:1 "));
}

TEST_F(DispatchTest, EveryAlarmRefusedRunsNothing) {
    AddOnNe(1, 2);
    AddOnNe(2, 2);
    DenyNe(2);
    // With nothing left after the filter, the answer is the refusal code itself and not FM_HOK,
    // and the operation is not started.
    EXPECT_EQ(Send(1, {1, 2}), FM_NO_MO_RIGHT);
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::batchOperateAlarm NE has no right!"));
    EXPECT_FALSE(Acked(1));
    EXPECT_FALSE(Acked(2));
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, FM_NO_MO_RIGHT);
    EXPECT_EQ(stored.successCount, 0u);
}

TEST_F(DispatchTest, ARefusalSurvivesTheSingleNeRuleOfACheck) {
    // The check of one NE keeps only device codes in its own result; the refusal of the other NE's
    // alarm must still reach the client.
    AddOnNe(1, 1);
    AddOnNe(2, 2);
    AddOnNe(3, 1);
    DenyNe(2);
    EXPECT_EQ(Send(5, {1, 2, 3}), FM_HOK);
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_NO_MO_RIGHT, {2}}}));
    EXPECT_EQ(PluginTrail(), (std::vector<std::string>{"pm check NE=1", "pm idle"}));
    // The refused alarm is the one failure, so 3 - 1 = 2, even though a single check request went
    // out for NE 1.
    EXPECT_EQ(OnlyStored().successCount, 2u);
}

TEST_F(DispatchTest, AListHoldingARefusedAlarmIsRefusedOnceAndTheOtherLockedOnce) {
    // Sets up the supplier of the lock events, without which ListEvents would have nothing to
    // compare.
    ASSERT_EQ(Task().Init(), FM_OK);
    AddOnNe(1, 1, 10);
    AddOnNe(2, 1, 10);
    AddOnNe(3, 1, 20);
    AddOnNe(4, 2, 20);
    DenyNe(2);
    EXPECT_EQ(Send(13, {10, 20}), FM_HOK);
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_NO_MO_RIGHT, {20}}}));
    EXPECT_TRUE(Store().IsListLocked(10));
    EXPECT_FALSE(Store().IsListLocked(20));
    EXPECT_EQ(ListEvents(), (std::vector<std::string>{"4:10", "4:10"})) << "one event per alarm of list 10";
    // Successes are counted in the unit that was sent, here lists: two sent, one refused, one
    // left. The two alarms of list 10 show up only in the events.
    EXPECT_EQ(OnlyStored().successCount, 1u);
}

TEST_F(DispatchTest, IdsWithoutCurrentAlarmsLeaveTheBatchUnrecorded) {
    AddOnNe(1, 1);
    EXPECT_EQ(Send(1, {8, 9}), FM_OK);
    EXPECT_TRUE(m_failMap.empty());
    // Ids without an alarm are dropped by the filter without being filed, so the count is 2 sent
    // minus 0 failed.
    EXPECT_EQ(OnlyStored().successCount, 2u);
}

// Without the filter the denied NE no longer matters, and the unknown id 9 reaches the operation,
// which files it as not found. With auditing on, the filter would have dropped that id silently.
TEST_F(DispatchTest, WithMOAuditingOffEveryIdReachesTheOperation) {
    CMOAuditMgr::instance()->SetMOAudit(false);
    AddOnNe(1, 2);
    DenyNe(2);
    EXPECT_EQ(Send(1, {1, 9}), FM_HOK);
    EXPECT_TRUE(Acked(1));
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_REC_NOT_FOUND, {9}}}));
    EXPECT_EQ(OnlyStored().successCount, 1u);
}

// --- Counts and failures ---

struct EmptyCase {
    const char* name;
    int type;
    int expected;
};

// An empty batch has no ids from which to derive a result, so the code comes from the operation:
// acknowledge and unacknowledge have codes of their own, while clear reports FM_OK.
class EmptyBatchTest : public DispatchTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyBatchTest, AnEmptyCompleteBatchIsStored) {
    const EmptyCase& c = GetParam();
    // Delivers an empty id list as a complete batch, whatever text Send builds.
    CTCBuffMgr::Install(std::make_unique<ScriptedBuffer>());
    EXPECT_EQ(Send(c.type, {}), c.expected);
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, c.expected);
    EXPECT_EQ(stored.successCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyBatchTest,
                         ::testing::Values(EmptyCase{"Ack7", 7, FM_CONFIRM_NO_ALARM},
                                           EmptyCase{"Unack8", 8, FM_UNCONFIRM_NO_ALARM},
                                           EmptyCase{"Clear0", 0, FM_OK}),
                         CaseName<EmptyCase>);

TEST_F(DispatchTest, LockSwitchedOffFilesEveryListUnderItsCode) {
    CNorvSettingOP::instance()->setAlmListLockFunc(false);
    // The same number serves as log id and list id, giving three lists of one alarm each, all on
    // an allowed NE, so the filter lets them through to the lock operation.
    for (int32_t list : {10, 20, 30}) AddOnNe(list, 1, list);
    // When all ids fail for one reason, that reason is the result of the batch.
    EXPECT_EQ(Send(13, {10, 20, 30}), FM_LOCK_FUNC_DISABLED);
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_LOCK_FUNC_DISABLED, {10, 20, 30}}}));
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, FM_LOCK_FUNC_DISABLED);
    EXPECT_EQ(stored.successCount, 0u);
    EXPECT_FALSE(Store().IsListLocked(10));
}

TEST_F(DispatchTest, AMapFilledBeforeWithMoreIdsThanTheBatchCountsNoSuccess) {
    AddOnNe(1, 1);
    AddOnNe(2, 1);
    // Five ids are already filed against a batch of two. Since 2 - 5 would be below zero, the
    // success count stops at 0, while the result of the batch itself stays FM_OK.
    m_failMap = FailMap_t{{FM_FAIL, {70, 71, 72, 73, 74}}};
    EXPECT_EQ(Send(1, {1, 2}), FM_OK);
    EXPECT_EQ(OnlyStored().successCount, 0u);
}

TEST_F(DispatchTest, AnOperationFailingWithoutFilingFilesTheWholeBatch) {
    AddOnNe(1, 1);
    AddOnNe(2, 1);
    // With both device plugins gone, the clear fails as a whole and files no ids itself; the
    // dispatcher then files each id of the batch under the returned code.
    Plugins().Unload(PM_DEV_PLUGIN);
    Plugins().Unload(FM_DEV_PLUGIN);
    EXPECT_EQ(Send(0, {1, 2}), FM_FAIL);
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_FAIL, {1, 2}}}));
    EXPECT_EQ(OnlyStored().successCount, 0u);
}

TEST_F(DispatchTest, AStoreThatThrowsFilesTheWholeBatchUnderTheException) {
    // Installed before the alarms are added, so that the batch finds them in the store that
    // throws.
    CurAlmMgr::Install(std::make_unique<ThrowingStore>());
    AddOnNe(1, 1);
    AddOnNe(2, 1);
    EXPECT_EQ(Send(1, {1, 2}), FM_EXCEPTION);
    EXPECT_EQ(m_failMap, (FailMap_t{{FM_EXCEPTION, {1, 2}}}));
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, FM_EXCEPTION);
    EXPECT_EQ(stored.successCount, 0u);
}

// A right check that throws once the pieces are joined: the client still gets the batch's answer.
TEST_F(DispatchTest, AJoinedBatchWhoseRightCheckThrowsIsAnsweredWithTheException) {
    // The exception comes after the buffer has completed the batch, so a result must still be
    // stored, with no success counted.
    CFMAudit::Install(std::make_unique<ThrowingRightCheck>());
    AddOnNe(1, 1);
    EXPECT_EQ(Send(1, {1}), FM_EXCEPTION);
    const CTCBuffMgr::OperateRst stored = OnlyStored();
    EXPECT_EQ(stored.result, FM_EXCEPTION);
    EXPECT_EQ(stored.successCount, 0u);
    EXPECT_FALSE(Acked(1));
}

TEST_F(DispatchTest, NoExceptionLeavesTheDispatcher) {
    auto buffer = std::make_unique<ScriptedBuffer>();
    // Set before the move, because the local pointer is empty afterwards.
    buffer->raise = true;
    CTCBuffMgr::Install(std::move(buffer));
    // Here the buffer itself throws, before any batch is joined; the caller still receives a code
    // and a trace instead of the exception.
    EXPECT_EQ(Send(1, {1}), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::batchOperateAlarm, throw some exception!"));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
