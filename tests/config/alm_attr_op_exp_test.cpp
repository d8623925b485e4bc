/*
 * Drives the facade's experience changes and its reload against stores that can be told to fail,
 * then checks the result, failure map, version, events and knowledge calls left behind. Run turns
 * a Change into one facade call, and StoreOperation names the store operation behind it, so a
 * table row can both plan a fault and predict the order of calls. The first table covers the
 * store's own outcomes, the second covers failures in the steps that follow the store. The reload
 * tests script the store's answer instead of filling the store. Stores are singletons, so a test
 * fills them and plans faults before the facade call and reads them afterwards.
 */
#include <gtest/gtest.h>

#include <list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "config/alm_attr_op_fixture.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"

namespace Norvfm {
namespace test {
namespace {

// The fixed clock of these tests. It differs from the change times 0 and 50 used in the test data,
// so a stored 1000 can only have come from the clock.
constexpr int32_t kNow = 1000;
// Lies above the change times 50 and 100 of the stored experiences, so age alone would let a clean
// take both. Only the deleted flag decides between them.
constexpr int32_t kCleanStamp = 500;

// One value per facade method under test. A new value needs a branch in both StoreOperation and
// Run, and a place in the add or del choice of the course test.
enum class Change { UPDATE_ALM_EXP, ADD, DEL, CLEAN, UPDATE };

// The name serves twice: as the key under which a fault is planned and as the first entry of the
// expected trail. It must therefore match, letter for letter, the string the fixture's double
// passes to Play.
const char* StoreOperation(Change change) {
    switch (change) {
        case Change::UPDATE_ALM_EXP:
            return "CAlarmExpOperator::addOrUpdate";
        case Change::ADD:
            return "CAlarmExpOperator::add";
        case Change::DEL:
            return "CAlarmExpOperator::del";
        case Change::CLEAN:
            return "CAlarmExpOperator::cleanDeletedAlarmExp";
        case Change::UPDATE:
            return "CAlarmExpOperator::update";
    }
    // Not reached for any listed enumerator, since each case returns. An enum class can still hold
    // other values, so the function needs a return here.
    return "";
}

using Events = std::vector<std::pair<int, std::vector<AlarmInfo_t>>>;

class ExpChangeTest : public AttrOpTest {
  protected:
    // The base goes first because it sets up the host and the stores. The clock is then fixed so
    // that change times can be compared exactly.
    void SetUp() override {
        AttrOpTest::SetUp();
        Os().SetNow(kNow);
    }

    // Builds one experience named "given" for each type and hands the list to the method chosen by
    // the change. CLEAN ignores the list and passes the time stamp instead. UPDATE_ALM_EXP and
    // CLEAN have no failure map parameter, so failMap stays as the caller left it and their rows
    // expect an empty one.
    int Run(Change change, const std::vector<AlarmInfo_t>& types, AlmFailMap_t& failMap) {
        std::list<AlmExp_t> exps;
        for (const AlarmInfo_t& type : types) exps.push_back(Exp(type, "given"));
        switch (change) {
            case Change::UPDATE_ALM_EXP:
                return Op().UpdateAlmExp(Client(), exps);
            case Change::ADD:
                return Op().addAlarmExp(Client(), exps, failMap);
            case Change::DEL:
                return Op().deleteAlarmExp(Client(), exps, failMap);
            case Change::CLEAN:
                return Op().cleanDeletedAlarmExp(Client(), kCleanStamp);
            case Change::UPDATE:
                return Op().updateAlarmExp(Client(), exps, failMap);
        }
        return 0;
    }
    static Events SentEvents() {
        // Cuts each sent event down to its type number and its alarm types, keeping the order of
        // events and of the entries within them. Names and times are dropped, so a table row stays
        // short.
        Events events;
        for (const host::SentExpEvent& event : ExpStore().SentEvents())
            events.emplace_back(event.type, TypesOf(event.exps));
        return events;
    }
    // The stored experiences as (type, deleted).
    static std::vector<std::pair<AlarmInfo_t, bool>> StoredTypes() {
        // The deleted flag is kept because a deletion only marks an experience, while a clean
        // takes it out of the store. The alarm type alone could not tell a live entry from a
        // marked one.
        std::vector<std::pair<AlarmInfo_t, bool>> stored;
        for (const AlmExp_t& exp : ExpStore().Stored()) stored.emplace_back(exp.alarm, exp.deleted);
        return stored;
    }
    // The call names of StoreTrail, without their arguments.
    static std::vector<std::string> TrailNames() {
        std::vector<std::string> names;
        // Cuts at the first space. For an entry without a space, find gives npos and substr keeps
        // the whole string.
        for (const std::string& call : StoreTrail()) names.push_back(call.substr(0, call.find(' ')));
        return names;
    }
};

// A live experience, or one deleted before the clean's time stamp.
AlmExp_t Stored(const AlarmInfo_t& type) {
    // The change time 50 is below the clean stamp 500, yet the experience survives a clean because
    // it is not marked deleted. Clean_Marked_Ok relies on this: kA goes and kB stays.
    AlmExp_t exp;
    exp.alarm = type;
    exp.name = "stored";
    exp.changeTime = 50;
    return exp;
}
// Starts from the live experience and sets the flag a clean looks for. Its time 100 is before 500,
// so cleanDeletedAlarmExp removes it.
AlmExp_t Marked(const AlarmInfo_t& type) {
    AlmExp_t exp = Stored(type);
    exp.changeTime = 100;
    exp.deleted = true;
    return exp;
}

struct ChangeCase {
    const char* name;
    Change change;
    std::vector<AlmExp_t> stored;  // in the store before the call
    std::vector<AlarmInfo_t> given;
    // Zero is free to mean "no fault" because FM_OK is 33000, not 0.
    int32_t storeAnswer;  // 0: the stand-in's own result; else the store answers this after its work
    // What the facade returns. It also decides the version check, since only FM_OK raises it.
    int32_t result;
    // The expected events in sending order, as type number and alarm types: 1 for added, 2 for
    // deleted, 3 for updated.
    Events events;
    // Kept apart from the list below because a call with no entries differs from no call.
    // Add_Nothing_Ok expects one empty call, while the Update rows expect none.
    bool knowledgeCalled;
    std::vector<AlarmInfo_t> knowledge;  // the alarm types of the one knowledge call
    AlmFailMap_t failMap;
};

// Adds the parameter through WithParamInterface, so the tables can share the ExpChangeTest helpers
// with the plain TEST_F tests.
class ExpChangeCourseTest : public ExpChangeTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ExpChangeCourseTest, StoreThenVersionOnSuccessThenEventsThenKnowledge) {
    const ChangeCase& c = GetParam();
    for (const AlmExp_t& exp : c.stored) ExpStore().Put(exp);
    // The planned code replaces the answer only, after the store has done its work. That is why
    // the rows with FM_FAIL still expect events and a knowledge call.
    if (c.storeAnswer != 0) Faults().Answer(StoreOperation(c.change), c.storeAnswer);
    AlmFailMap_t failMap;

    EXPECT_EQ(Run(c.change, c.given, failMap), c.result);

    // FM_HOK, the answer when some entries succeed and others do not, leaves the version at 0 just
    // as a full failure does, although events are sent for the entries that succeeded.
    EXPECT_EQ(Version(), c.result == FM_OK ? 1 : 0) << "raised only on the store's FM_OK";
    EXPECT_EQ(SentEvents(), c.events);
    EXPECT_EQ(failMap, c.failMap);
    const std::vector<host::KnowlgCall> knowledge = Knowledge().Calls();
    if (c.knowledgeCalled) {
        // ASSERT rather than EXPECT, because the lines below index element 0 and must not run on
        // an empty list.
        ASSERT_EQ(knowledge.size(), 1u);
        // The two adding changes create knowledge entries and the deleting ones remove them.
        // Change::UPDATE never gets here, as its rows set knowledgeCalled to false.
        const bool adds = c.change == Change::UPDATE_ALM_EXP || c.change == Change::ADD;
        EXPECT_EQ(knowledge[0].operation, adds ? "add" : "del");
        EXPECT_EQ(TypesOf(knowledge[0].entries), c.knowledge);
        // The facade passes alarm types without a text, even for an add.
        for (const AlmKnowlg_t& entry : knowledge[0].entries) EXPECT_EQ(entry.text, "");
    } else {
        EXPECT_TRUE(knowledge.empty());
    }
    // Builds the full expected order. For UpdateAlmExp_NewAndStored_Ok that is addOrUpdate,
    // upgradeVersion, batchSendExpEvent twice, then CAlmKnowlgLog::add. The comparison is for
    // equality, so an additional journalled call of these stores fails the test too.
    std::vector<std::string> trail = {StoreOperation(c.change)};
    if (c.result == FM_OK) trail.push_back("AlmExpVersionID::upgradeVersion");
    // One send for each expected event, so a change that finds nothing to report must not send an
    // empty one. The reload behaves differently and is tested separately.
    for (size_t i = 0; i < c.events.size(); ++i) trail.push_back("CAlarmExpOperator::batchSendExpEvent");
    if (c.knowledgeCalled)
        trail.push_back(knowledge.empty() ? "" : "CAlmKnowlgLog::" + knowledge[0].operation);
    EXPECT_EQ(TrailNames(), trail);
}

// Rows read as name, change, stored, given, store answer, result, events, knowledge called,
// knowledge types, failure map. In Add_NewAndStored_PartlyFails the store already holds kB: kA is
// added, giving event 1 and a knowledge entry, while kB lands in the failure map under
// FM_PARA_ERROR, and the result is FM_HOK. With kB alone missing from a delete or an update, the
// code for it is FM_REC_NOT_FOUND. If no entry succeeds, the result is the entry's own code
// instead of FM_HOK.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpChangeCourseTest,
    ::testing::Values(
        ChangeCase{"UpdateAlmExp_NewAndStored_Ok",
                   Change::UPDATE_ALM_EXP,
                   {Stored(kB)},
                   {kA, kB},
                   0,
                   FM_OK,
                   {{1, {kA}}, {3, {kB}}},
                   true,
                   {kA, kB},
                   {}},
        ChangeCase{"UpdateAlmExp_New_Fails",
                   Change::UPDATE_ALM_EXP,
                   {},
                   {kA},
                   FM_FAIL,
                   FM_FAIL,
                   {{1, {kA}}},
                   true,
                   {kA},
                   {}},
        ChangeCase{"UpdateAlmExp_Stored_Fails",
                   Change::UPDATE_ALM_EXP,
                   {Stored(kA)},
                   {kA},
                   FM_FAIL,
                   FM_FAIL,
                   {{3, {kA}}},
                   true,
                   {kA},
                   {}},
        ChangeCase{"UpdateAlmExp_Nothing_Ok", Change::UPDATE_ALM_EXP, {}, {}, 0, FM_OK, {}, true, {}, {}},
        ChangeCase{
            "UpdateAlmExp_Nothing_Fails", Change::UPDATE_ALM_EXP, {}, {}, FM_FAIL, FM_FAIL, {}, true, {}, {}},
        ChangeCase{"Add_New_Ok", Change::ADD, {}, {kA, kB}, 0, FM_OK, {{1, {kA, kB}}}, true, {kA, kB}, {}},
        ChangeCase{"Add_NewAndStored_PartlyFails",
                   Change::ADD,
                   {Stored(kB)},
                   {kA, kB},
                   0,
                   FM_HOK,
                   {{1, {kA}}},
                   true,
                   {kA},
                   {{FM_PARA_ERROR, {kB}}}},
        ChangeCase{"Add_Stored_Fails",
                   Change::ADD,
                   {Stored(kA)},
                   {kA},
                   0,
                   FM_PARA_ERROR,
                   {},
                   true,
                   {},
                   {{FM_PARA_ERROR, {kA}}}},
        ChangeCase{"Add_Nothing_Ok", Change::ADD, {}, {}, 0, FM_OK, {}, true, {}, {}},
        ChangeCase{
            "Delete_Stored_Ok", Change::DEL, {Stored(kA)}, {kA}, 0, FM_OK, {{2, {kA}}}, true, {kA}, {}},
        ChangeCase{"Delete_StoredAndMissing_PartlyFails",
                   Change::DEL,
                   {Stored(kA)},
                   {kA, kB},
                   0,
                   FM_HOK,
                   {{2, {kA}}},
                   true,
                   {kA},
                   {{FM_REC_NOT_FOUND, {kB}}}},
        ChangeCase{"Delete_Missing_Fails",
                   Change::DEL,
                   {},
                   {kA},
                   0,
                   FM_REC_NOT_FOUND,
                   {},
                   true,
                   {},
                   {{FM_REC_NOT_FOUND, {kA}}}},
        ChangeCase{"Delete_Nothing_Ok", Change::DEL, {}, {}, 0, FM_OK, {}, true, {}, {}},
        ChangeCase{"Clean_Marked_Ok",
                   Change::CLEAN,
                   {Marked(kA), Stored(kB)},
                   {},
                   0,
                   FM_OK,
                   {{2, {kA}}},
                   true,
                   {kA},
                   {}},
        ChangeCase{"Clean_Marked_Fails",
                   Change::CLEAN,
                   {Marked(kA)},
                   {},
                   FM_FAIL,
                   FM_FAIL,
                   {{2, {kA}}},
                   true,
                   {kA},
                   {}},
        ChangeCase{"Clean_Nothing_Ok", Change::CLEAN, {Stored(kB)}, {}, 0, FM_OK, {}, true, {}, {}},
        ChangeCase{"Clean_Nothing_Fails", Change::CLEAN, {}, {}, FM_FAIL, FM_FAIL, {}, true, {}, {}},
        ChangeCase{
            "Update_Stored_Ok", Change::UPDATE, {Stored(kA)}, {kA}, 0, FM_OK, {{3, {kA}}}, false, {}, {}},
        ChangeCase{"Update_StoredAndMissing_PartlyFails",
                   Change::UPDATE,
                   {Stored(kA)},
                   {kA, kB},
                   0,
                   FM_HOK,
                   {{3, {kA}}},
                   false,
                   {},
                   {{FM_REC_NOT_FOUND, {kB}}}},
        ChangeCase{"Update_Missing_Fails",
                   Change::UPDATE,
                   {},
                   {kA},
                   0,
                   FM_REC_NOT_FOUND,
                   {},
                   false,
                   {},
                   {{FM_REC_NOT_FOUND, {kA}}}}),
    CaseName<ChangeCase>);

struct SideStepCase {
    const char* name;
    Change change;
    std::vector<AlmExp_t> stored;
    std::vector<AlarmInfo_t> given;
    // Trace level and text. The numbers in the texts are the list size, the store's result or the
    // planned fault code, so they change with the row's data.
    std::vector<std::pair<int, std::string>> traces;
    std::vector<std::pair<AlarmInfo_t, bool>> storedAfter;  // (type, deleted)
};

class ExpSideStepTest : public ExpChangeTest, public ::testing::WithParamInterface<SideStepCase> {};

// The main store operation succeeds here while each later step is made to fail. The caller must
// still get FM_OK, an empty failure map and the changed store.
TEST_P(ExpSideStepTest, FailingVersionEventsAndKnowledgeAreOnlyTraced) {
    const SideStepCase& c = GetParam();
    for (const AlmExp_t& exp : c.stored) ExpStore().Put(exp);
    // All four names are planned for every row, though a row reaches only some of them:
    // updateAlarmExp, for instance, makes no knowledge call. A plan for an operation that is not
    // called has no effect.
    for (const char* operation : {"AlmExpVersionID::upgradeVersion", "CAlarmExpOperator::batchSendExpEvent",
                                  "CAlmKnowlgLog::add", "CAlmKnowlgLog::del"})
        Faults().Answer(operation, FM_FAIL);
    AlmFailMap_t failMap;

    EXPECT_EQ(Run(c.change, c.given, failMap), FM_OK);

    EXPECT_TRUE(failMap.empty());
    EXPECT_EQ(StoredTypes(), c.storedAfter);
    // Checks that each text was traced, not the order or the absence of others. The text is
    // streamed so that a failure names the missing one.
    for (const auto& trace : c.traces) EXPECT_TRUE(Traced(trace.first, trace.second)) << trace.second;
}

// In the texts 33000 is FM_OK from the main store operation and 33002 is the planned FM_FAIL.
// UpdateAlmExp stores kB beforehand and gives kA and kB, so that both the add event and the update
// event are sent and fail. After deleteAlarmExp kA is still stored with its flag set, whereas
// cleanDeletedAlarmExp leaves the store empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpSideStepTest,
    ::testing::Values(
        SideStepCase{"UpdateAlmExp",
                     Change::UPDATE_ALM_EXP,
                     {Stored(kB)},
                     {kA, kB},
                     {{TRACE_PROGRESS, "UpdateAlmExp, Exps.size() is: 2"},
                      {TRACE_PROGRESS, "UpdateAlmExp, Update() return is: 33000"},
                      {TRACE_ERROR, "when UpdateAlmExp, upgradeVersion fail, code is 33002"},
                      {TRACE_ERROR, "UpdateAlmExp, batchSendExpEvent add fail"},
                      {TRACE_ERROR, "UpdateAlmExp, batchSendExpEvent update fail"},
                      {TRACE_ERROR, "UpdateAlmExp, add fail"}},
                     {{kA, false}, {kB, false}}},
        SideStepCase{"addAlarmExp",
                     Change::ADD,
                     {},
                     {kA},
                     {{TRACE_PROGRESS, "addAlarmExp, Exps.size() is: 1"},
                      {TRACE_PROGRESS, "addAlarmExp, return is: 33000"},
                      {TRACE_ERROR, "when addAlarmExp, upgradeVersion fail, code is 33002"},
                      {TRACE_ERROR, "addAlarmExp, batchSendExpEvent add fail"},
                      {TRACE_ERROR, "addAlarmExp, add fail"}},
                     {{kA, false}}},
        SideStepCase{"deleteAlarmExp",
                     Change::DEL,
                     {Stored(kA)},
                     {kA},
                     {{TRACE_PROGRESS, "deleteAlarmExp, Exps.size() is: 1"},
                      {TRACE_PROGRESS, "deleteAlarmExp, return is: 33000"},
                      {TRACE_ERROR, "when deleteAlarmExp, upgradeVersion fail, code is 33002"},
                      {TRACE_ERROR, "deleteAlarmExp, batchSendExpEvent DEL fail"},
                      {TRACE_ERROR, "deleteAlarmExp,  DEL fail"}},
                     {{kA, true}}},
        SideStepCase{
            "cleanDeletedAlarmExp",
            Change::CLEAN,
            {Marked(kA)},
            {},
            {{TRACE_PROGRESS, "CAlmAttrOP::cleanDeletedAlarmExp: timeStamp is 500"},
             {TRACE_PROGRESS,
              "CAlmAttrOP::cleanDeletedAlarmExp: CAlarmExpOperator::cleanDeletedAlarmExp return 33000"},
             {TRACE_ERROR, "when cleanDeletedAlarmExp, upgradeVersion fail, code is 33002"},
             {TRACE_ERROR, "CAlmAttrOP::cleanDeletedAlarmExp: batchSendExpEvent fail!"},
             {TRACE_WARNING, "CAlmAttrOP::cleanDeletedAlarmExp: CAlmKnowlgLog::del fail!"}},
            {}},
        SideStepCase{"updateAlarmExp",
                     Change::UPDATE,
                     {Stored(kA)},
                     {kA},
                     {{TRACE_PROGRESS, "updateAlarmExp, Exps.size() is: 1"},
                      {TRACE_PROGRESS, "updateAlarmExp, Update() return is: 33000"},
                      {TRACE_ERROR, "when updateAlarmExp, upgradeVersion fail, code is 33002"},
                      {TRACE_ERROR, "updateAlarmExp, batchSendExpEvent update fail!"}},
                     {{kA, false}}}),
    CaseName<SideStepCase>);

// UpdateAlmExp asks the knowledge store to add kA and kB, both with an empty text. The text kA
// already has must survive that, and only kB gets a new empty entry.
TEST_F(ExpChangeTest, AnAlarmTypeAddedAgainKeepsItsKnowledge) {
    ExpStore().Put(Stored(kA));
    Knowledge().Put(AlmKnowlg_t{kA, "reset the board"});
    EXPECT_EQ(Op().UpdateAlmExp(Client(), {Exp(kA, "renamed"), Exp(kB)}), FM_OK);
    EXPECT_EQ(Knowledge().Stored(), (std::vector<AlmKnowlg_t>{{kA, "reset the board"}, {kB, ""}}));
    AlmExp_t stored;
    // Find fills stored, so the checks below make sense only when it succeeds.
    ASSERT_TRUE(ExpStore().Find(kA, stored));
    EXPECT_EQ(stored.name, "renamed");
    // The change time comes from the clock: it was 50 in the store and 0 in the given experience,
    // and is 1000 now.
    EXPECT_EQ(stored.changeTime, kNow);
}

// The map arrives with an entry for kC. The failed add of kB must join it, not replace it, so a
// caller can collect failures over several calls.
TEST_F(ExpChangeTest, TheCallersFailureMapIsAddedTo) {
    ExpStore().Put(Stored(kB));
    AlmFailMap_t failMap = {{FM_REDEFINE_NOT_FOUND, {kC}}};
    EXPECT_EQ(Op().addAlarmExp(Client(), {Exp(kB)}, failMap), FM_PARA_ERROR);
    EXPECT_EQ(failMap, (AlmFailMap_t{{FM_PARA_ERROR, {kB}}, {FM_REDEFINE_NOT_FOUND, {kC}}}));
}

class ReloadTest : public AttrOpTest {
  protected:
    // The rules go in after the base has installed the redefinition store and made the client,
    // whose user id they need. Rule 1 belongs to that client and rule 2 to another user id, so a
    // reload that passes on both shows up as ids 1 and 2.
    void SetUp() override {
        AttrOpTest::SetUp();
        CAlarmRedefineAttr mine;
        mine.ruleId = 1;
        mine.alarm = kA;
        CAlarmRedefineAttr others;
        others.ruleId = 2;
        others.alarm = kB;
        CAlarmRedefineMgr::instance()->AddRule(mine, "mine", {Client().userId});
        CAlarmRedefineMgr::instance()->AddRule(others, "others", {Client().userId + 1});
    }
    static std::vector<int32_t> RuleIds(const std::list<CAlarmRedefineAttr>& rules) {
        std::vector<int32_t> ids;
        for (const CAlarmRedefineAttr& rule : rules) ids.push_back(rule.ruleId);
        return ids;
    }
};

// An empty id list skips both the rule read and the store's reload, but the event is still sent:
// type 3 with no experiences. Knowledge and version stay untouched.
TEST_F(ReloadTest, NoIdsCallNoStoreAndSendOneEmptyUpdateEvent) {
    EXPECT_EQ(Op().reloadAlarmExp(Client(), {}), FM_OK);
    EXPECT_TRUE(ExpStore().ReloadCalls().empty());
    EXPECT_TRUE(Journal("CAlarmRedefineMgr::getAlarmRedefineAttrs").empty());
    const std::vector<host::SentExpEvent> events = ExpStore().SentEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 3);
    EXPECT_TRUE(events[0].exps.empty());
    EXPECT_TRUE(Knowledge().Calls().empty());
    EXPECT_EQ(Version(), 0);
}

TEST_F(ReloadTest, AReloadThatChangedNothingSendsTheSameSingleEvent) {
    // No answer is scripted, so the store reports no changes. The ids must reach it unchanged and
    // in order.
    EXPECT_EQ(Op().reloadAlarmExp(Client(), {11, 12}), FM_OK);
    const std::vector<host::ReloadCall> reloads = ExpStore().ReloadCalls();
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0].ids, (std::list<int32_t>{11, 12}));
    EXPECT_EQ(RuleIds(reloads[0].rules), std::vector<int32_t>{1}) << "only the rules the client may see";
    EXPECT_EQ(EventTypes(), std::vector<int>{3});
    EXPECT_TRUE(ExpStore().SentEvents()[0].exps.empty());
    EXPECT_TRUE(Knowledge().Calls().empty());
    EXPECT_EQ(Version(), 0);
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CAlmAttrOP::reloadAlarmExp return value is : 33000"));
}

TEST_F(ReloadTest, ChangesAreAnnouncedAddedUpdatedDeletedAndTheirKnowledgeRemoved) {
    host::ReloadAnswer answer;
    answer.result = FM_HOK;
    answer.added = {Exp(kA)};
    answer.updated = {Exp(kB)};
    answer.deleted = {Exp(kC)};
    // This list, not the deleted one, decides whose knowledge goes. kA is reported as added and
    // still loses its text, while kB is absent here and keeps its own.
    answer.alarms = {kA, kC};
    ExpStore().ScriptReload(answer);
    Knowledge().Put(AlmKnowlg_t{kA, "old"});
    Knowledge().Put(AlmKnowlg_t{kB, "kept"});

    // The store's FM_HOK is passed through, and it does not hold back the events or the knowledge
    // removal.
    EXPECT_EQ(Op().reloadAlarmExp(Client(), {5}), FM_HOK);

    const std::vector<host::SentExpEvent> events = ExpStore().SentEvents();
    ASSERT_EQ(events.size(), 3u);
    // The order is added (1), updated (3), deleted (2), so it does not follow the type numbers.
    EXPECT_EQ(events[0].type, 1);
    EXPECT_EQ(TypesOf(events[0].exps), std::vector<AlarmInfo_t>{kA});
    EXPECT_EQ(events[1].type, 3);
    EXPECT_EQ(TypesOf(events[1].exps), std::vector<AlarmInfo_t>{kB});
    EXPECT_EQ(events[2].type, 2);
    EXPECT_EQ(TypesOf(events[2].exps), std::vector<AlarmInfo_t>{kC});
    const std::vector<host::KnowlgCall> knowledge = Knowledge().Calls();
    ASSERT_EQ(knowledge.size(), 1u);
    EXPECT_EQ(knowledge[0].operation, "del");
    EXPECT_EQ(TypesOf(knowledge[0].entries), (std::vector<AlarmInfo_t>{kA, kC}));
    EXPECT_EQ(Knowledge().Stored(), (std::vector<AlmKnowlg_t>{{kB, "kept"}}));
    EXPECT_EQ(Version(), 0) << "a reload never raises the version";
}

TEST_F(ReloadTest, AFailedRuleReadStillReloadsWithTheRulesRead) {
    // The fault replaces only the answer, so rule 1 has already been read into the list. The
    // reload goes on with it and returns the store's own result, not the read's code, which
    // appears only in the trace.
    Faults().Answer("CAlarmRedefineMgr::getAlarmRedefineAttrs", FM_DB_CONNECT_FAIL);
    EXPECT_EQ(Op().reloadAlarmExp(Client(), {5}), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::reloadAlarmExp getAlarmRedefineAttrs failed, Rtn: 33038 "));
    const std::vector<host::ReloadCall> reloads = ExpStore().ReloadCalls();
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(RuleIds(reloads[0].rules), std::vector<int32_t>{1});
}

TEST_F(ReloadTest, FailingEventsAndKnowledgeAreOnlyTraced) {
    host::ReloadAnswer answer;
    answer.added = {Exp(kA)};
    answer.updated = {Exp(kB)};
    answer.deleted = {Exp(kC)};
    answer.alarms = {kC};
    ExpStore().ScriptReload(answer);
    // One planned answer covers all three sends, as the three error traces below show.
    Faults().Answer("CAlarmExpOperator::batchSendExpEvent", FM_FAIL);
    Faults().Answer("CAlmKnowlgLog::del", FM_FAIL);
    EXPECT_EQ(Op().reloadAlarmExp(Client(), {5}), FM_OK);
    EXPECT_EQ(EventTypes(), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::reloadAlarmExp, batchSendExpEvent add fail"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::reloadAlarmExp, batchSendExpEvent update fail"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::reloadAlarmExp, batchSendExpEvent delete fail"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::reloadAlarmEx,  delete almknowlgLog fail"));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
