/*
 * Checks that switching inner rules on or off keeps three places in step: bit 0 of the rule's
 * table row, its flag in memory and its registration with the engines. A test seeds rows, calls
 * Task() to have them loaded, may then plant a fault or a refusal, and sends the request through
 * Switch. It then compares State, the failure map, the audit records and the traces. The order
 * matters: rows seeded after Task() are in the table but not in memory, and refusals set after it
 * meet the switch, not the load. Later tests remove rules from memory and end with several threads
 * working on the same rules.
 */
#include <gtest/gtest.h>
#include <omniORB4/CORBA.h>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "alm_cor_task/inner_rules_fixture.h"
#include "fm_common/fm_audit.h"
#include "support/cases.h"
#include "support/clients.h"
#include "support/db_faults.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// The audit key the entry cases expect for rule and package requests alike; the two are told apart
// by the audit's kind, 9 or 25.
const char* const kKey = "Update_Inner_Cor_Rule_Active_Attr";
// The texts State gives when all three places agree. Comparing whole strings makes a failed check
// print which place differs, such as "table=0 memory=1 engines=1".
const std::string kOn = "table=1 memory=1 engines=1";
const std::string kOff = "table=0 memory=0 engines=0";

// Base of the suites here. It adds to the inherited fixture a named client, two standard sets of
// rows and State, which folds the three places a rule lives in into one comparable text.
class InnerActivationTest : public InnerRulesTest {
  protected:
    // The base set-up runs first, then the client is made. Its name matters: the entry cases
    // expect "alice" as the user of the audit record.
    void SetUp() override {
        InnerRulesTest::SetUp();
        m_client = MakeClient("alice");
    }

    // Package 100: rule 5 on, 6 and 7 off; package 200: rules 201 and 202 off.
    void SeedTwoPackages() {
        Seed({PackageRow(100), InnerRule(5, 100, 1), InnerRule(6, 100, 0), InnerRule(7, 100, 0),
              PackageRow(200), InnerRule(201, 200, 0), InnerRule(202, 200, 0)});
        // Called for its effect: the rows seeded so far get into memory, and rule 5, being active,
        // is registered with the engines. A row seeded after this stays unknown to memory.
        Task();
    }
    // Package 100 with rules 101, 102, 103 of the given `active`.
    void SeedPackageOfThree(int8_t active) {
        Seed({PackageRow(100), InnerRule(101, 100, active), InnerRule(102, 100, active),
              InnerRule(103, 100, active)});
        Task();
    }

    // Mode 1 takes the ids as packages, any other mode tried here as rules. Failures are added to
    // the map passed in, keyed by result code. In these tests the result is FM_OK when nothing
    // failed and FM_HOK when part did; when all failed it is their common code, or FM_FAIL if the
    // codes differ.
    int32_t Switch(const std::list<IdActive_t>& request, uint8_t mode, FailMap_t& failures) {
        return Task().setInnerCorRuleIsActive(m_client, request, mode, failures);
    }
    // Bit 0 of the rule's row, bit 0 of its flag byte in memory, its registration.
    std::string State(int32_t ruleId) {
        // Both lookups have a value for "not there": a negative number for the row, -99 for
        // memory. They must be tested before the mask, because -99 & 1 is 1 and an absent rule
        // would read as switched on.
        const long table = TableActive(ruleId);
        const int memory = FlagInMemory(ruleId);
        return std::string("table=") + (table < 0 ? "none" : std::to_string(table & 1)) +
               " memory=" + (memory == -99 ? "none" : std::to_string(memory & 1)) +
               " engines=" + (Registry().IsRegistered(ruleId) ? "1" : "0");
    }
    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }
    // Counts the update statements traced by the by-rule path. They are traced at error level even
    // when they succeed, so a count of 0 shows that no statement was issued.
    static size_t SqlTraces() {
        return TraceCount(TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActiveByRule, sql:");
    }

    ClientOPInfo_t m_client;
};

// ---- the entry ----

struct EntryCase {
    const char* name;
    // Pairs of id and wanted state; only the value 1 switches on, as the case with {5, 2} shows.
    std::list<IdActive_t> request;
    uint8_t mode;
    std::vector<int32_t> refused;  // rules the engines refuse to register
    int32_t result;
    // The exact failure map expected. Ids may repeat: {200, 200} is package 200 filed once for
    // each of its two rules.
    FailMap_t filed;
    // False when no id of the request is known. The entry then only traces, and the audit fields
    // below are not compared.
    bool audited;
    int32_t kind;
    // Items of the request. By rule each id is one item; by package each rule in memory is one,
    // and so is an unknown id. Package 200 with id 99 gives 2 + 1 = 3.
    uint32_t count;
    uint32_t failed;
    // Name of the first id in the request. It follows what the id is and not the mode: rule 7 sent
    // as a package still gives "rule 7".
    std::wstring detail;
    std::set<int32_t> onAfter;  // rules on afterwards; every other rule is off
};

class InnerActivationEntryTest : public InnerActivationTest,
                                 public ::testing::WithParamInterface<EntryCase> {};

TEST_P(InnerActivationEntryTest, ResultFailuresAuditAndRules) {
    const EntryCase& c = GetParam();
    SeedTwoPackages();
    // Set once the task has loaded its rules, so the refusal meets the switch under test.
    for (int32_t id : c.refused) Registry().SetAddAnswer(id, FM_ENGINE_RULE_FAIL);
    FailMap_t failures;
    EXPECT_EQ(Switch(c.request, c.mode, failures), c.result);
    EXPECT_EQ(failures, c.filed);

    const std::vector<AuditRecord> audits = Audits();
    if (!c.audited) {
        EXPECT_TRUE(audits.empty());
        EXPECT_TRUE(
            Traced(TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActive,all InterCorRules doesn't exist."));
    } else {
        // An assertion that stops the test, because the lines below index the first record and
        // would read past the end of an empty vector.
        ASSERT_EQ(audits.size(), 1u);
        EXPECT_EQ(audits[0].form, "scope");
        EXPECT_EQ(audits[0].key, kKey);
        EXPECT_EQ(audits[0].kind, c.kind);
        EXPECT_EQ(audits[0].itemCount, c.count);
        EXPECT_EQ(audits[0].failedCount, c.failed);
        EXPECT_EQ(audits[0].result, c.result);
        EXPECT_EQ(audits[0].detail, c.detail);
        EXPECT_EQ(audits[0].user, "alice");
    }
    // Looks at all five seeded rules and not just the requested ones, so a switch that spills over
    // to a neighbour or to the other package is caught.
    for (int32_t id : {5, 6, 7, 201, 202})
        EXPECT_EQ(State(id), c.onAfter.count(id) ? kOn : kOff) << "rule " << id;
}

// Each case starts from rule 5 on and the rest off. In FailingPackageAndUnknownId the engines
// refuse 202, so both rules of package 200 fail, and with id 99 that is 3 of 3 under two different
// codes: FM_FAIL. In PackageAndUnknownId only 99 fails, 1 of 3, which gives FM_HOK. The last two
// cases pass an id of the wrong sort for the mode: it is known, so it counts as one item done, yet
// no rule changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, InnerActivationEntryTest,
    ::testing::Values(
        EntryCase{"EmptyRequest", {}, 0, {}, FM_ID_NOT_EXIST, {}, false, 0, 0, 0, L"", {5}},
        EntryCase{"OnlyUnknownIds",
                  {{98, 1}, {99, 0}},
                  1,
                  {},
                  FM_ID_NOT_EXIST,
                  {{FM_ID_NOT_EXIST, {98, 99}}},
                  false,
                  0,
                  0,
                  0,
                  L"",
                  {5}},
        EntryCase{"KnownAndUnknownRule",
                  {{7, 1}, {99, 1}},
                  0,
                  {},
                  FM_HOK,
                  {{FM_ID_NOT_EXIST, {99}}},
                  true,
                  9,
                  2,
                  1,
                  L"rule 7",
                  {5, 7}},
        EntryCase{"ActiveOtherThanOneSwitchesOff", {{5, 2}}, 0, {}, FM_OK, {}, true, 9, 1, 0, L"rule 5", {}},
        EntryCase{"ModeOtherThanOneMeansRules", {{7, 1}}, 4, {}, FM_OK, {}, true, 9, 1, 0, L"rule 7", {5, 7}},
        EntryCase{"AlreadyOnIsDone", {{5, 1}}, 0, {}, FM_OK, {}, true, 9, 1, 0, L"rule 5", {5}},
        EntryCase{"OffAndOnTogether", {{6, 1}, {5, 0}}, 0, {}, FM_OK, {}, true, 9, 2, 0, L"rule 6", {6}},
        EntryCase{"RuleRefused",
                  {{6, 1}, {7, 1}},
                  0,
                  {7},
                  FM_HOK,
                  {{FM_ENGINE_RULE_FAIL, {7}}},
                  true,
                  9,
                  2,
                  1,
                  L"rule 6",
                  {5, 6}},
        // The package's rules and the unknown id are the items.
        EntryCase{"PackageAndUnknownId",
                  {{200, 1}, {99, 1}},
                  1,
                  {},
                  FM_HOK,
                  {{FM_ID_NOT_EXIST, {99}}},
                  true,
                  25,
                  3,
                  1,
                  L"package 200",
                  {5, 201, 202}},
        // Nothing succeeded: no partial success.
        EntryCase{"FailingPackageAndUnknownId",
                  {{200, 1}, {99, 1}},
                  1,
                  {202},
                  FM_FAIL,
                  {{FM_ID_NOT_EXIST, {99}}, {FM_ENGINE_RULE_FAIL, {200, 200}}},
                  true,
                  25,
                  3,
                  3,
                  L"package 200",
                  {5}},
        EntryCase{"PackageSwitchedOff", {{100, 0}}, 1, {}, FM_OK, {}, true, 25, 3, 0, L"package 100", {}},
        // Known ids that match nothing in memory count as done.
        EntryCase{"RuleIdAsPackage", {{7, 1}}, 1, {}, FM_OK, {}, true, 25, 1, 0, L"rule 7", {5}},
        EntryCase{"PackageIdAsRule", {{100, 0}}, 0, {}, FM_OK, {}, true, 9, 1, 0, L"package 100", {5}}),
    CaseName<EntryCase>);

// The failure map is added to, never cleared, so result and audit must count only what this
// request filed. The map enters with one old entry: switching rule 7 still gives FM_OK and a
// failed count of 0. The second request fails for 99 alone, 1 of 2, hence FM_HOK and a count of 1
// although the map now holds two entries.
TEST_F(InnerActivationTest, CallersEarlierFailuresAreNotThisRequests) {
    SeedTwoPackages();
    FailMap_t failures{{FM_FAIL, {555}}};
    EXPECT_EQ(Switch({{7, 1}}, 0, failures), FM_OK);
    EXPECT_EQ(State(7), kOn);
    ASSERT_EQ(Audits().size(), 1u);
    EXPECT_EQ(Audits()[0].failedCount, 0u);

    EXPECT_EQ(Switch({{6, 1}, {99, 1}}, 0, failures), FM_HOK);
    EXPECT_EQ(failures, (FailMap_t{{FM_FAIL, {555}}, {FM_ID_NOT_EXIST, {99}}})) << "this request's added";
    EXPECT_EQ(Audits().at(1).failedCount, 1u);
}

// Four ids are sorted before anything is switched: 6 and 7 to the enable list, 5 to the disable
// list, and 99, unknown, to the failed ids. That gives the 2, 1 and 1 in the trace.
TEST_F(InnerActivationTest, SortingIsTraced) {
    SeedTwoPackages();
    FailMap_t failures;
    Switch({{6, 1}, {7, 1}, {5, 0}, {99, 1}}, 0, failures);
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CCorrelateTask::classifyIds,enable size:2, disable size:1, failIds.size():1"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask::setInnerCorRuleIsActive, lRet:33001"));
}

// A registry that throws when asked to register or unregister.
template <class Thrown>
class ThrowingRegistry : public CRuleEngineMgr {
  public:
    // Throws a default-constructed object of the chosen type, so the type argument alone decides
    // which handler in the task catches it.
    int32_t addRule(const CorrelateRule_t&) override { throw Thrown(); }
    int32_t delRule(const CorRuleID_t&) override { throw Thrown(); }
};

struct ThrowCase {
    const char* name;
    // A factory instead of a ready registry: gtest copies its parameters, and a unique_ptr cannot
    // be copied. Each run also gets a registry of its own.
    std::function<std::unique_ptr<CRuleEngineMgr>()> registry;
    const char* trace;
};

class InnerActivationThrowTest : public InnerActivationTest,
                                 public ::testing::WithParamInterface<ThrowCase> {};

// An exception from the engines ends the whole request: the result is FM_EXCEPTION, and neither an
// audit nor a filed id is left behind. This differs from a refusal, which is an answer and is
// filed against its rule.
TEST_P(InnerActivationThrowTest, ExceptionGivesItsCodeNoAuditAndNoSwitch) {
    const ThrowCase& c = GetParam();
    SeedTwoPackages();
    // Installed after seeding, because loading registers the active rule 5 and would run into the
    // throw.
    CRuleEngineMgr::Install(c.registry());
    FailMap_t failures;
    EXPECT_EQ(Switch({{6, 1}}, 0, failures), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, c.trace));
    EXPECT_TRUE(Audits().empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(State(6), kOff) << "the transaction is dropped";
    // The locks were released: the next request goes through.
    CRuleEngineMgr::Install(std::make_unique<CRuleEngineMgr>());
    EXPECT_EQ(Switch({{6, 1}}, 0, failures), FM_OK);
}

// CORBA::TRANSIENT is a CORBA::SystemException and std::bad_alloc is not, so the two cases reach
// different handlers, told apart by their traces.
INSTANTIATE_TEST_SUITE_P(
    Cases, InnerActivationThrowTest,
    ::testing::Values(ThrowCase{"Corba",
                                [] { return std::make_unique<ThrowingRegistry<CORBA::TRANSIENT>>(); },
                                "throw CORBA::SystemException!"},
                      ThrowCase{"Other", [] { return std::make_unique<ThrowingRegistry<std::bad_alloc>>(); },
                                "throw some exception"}),
    CaseName<ThrowCase>);

// Calls the overload that takes the ids to switch on and the ids to switch off as two lists. It
// catches the exception itself and returns 0 all the same, so the failure map is what tells the
// caller that neither 5 nor 6 was switched.
TEST_F(InnerActivationTest, DispatcherThatCatchesFilesEveryIdGiven) {
    SeedTwoPackages();
    CRuleEngineMgr::Install(std::make_unique<ThrowingRegistry<std::bad_alloc>>());
    FailMap_t failures;
    EXPECT_EQ(Task().setInnerCorRuleIsActive(0, {6}, {5}, failures), 0);
    EXPECT_EQ(failures, (FailMap_t{{FM_EXCEPTION, {5, 6}}})) << "none passes for switched";
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActive, throw some exception!"));
    EXPECT_EQ(TableActive(5), 1);
    EXPECT_EQ(FlagInMemory(5), 1);

    // Removal switches an active rule off first. As that throws here, the rule must stay in
    // memory; otherwise it would be gone there while its row still says active.
    EXPECT_FALSE(Task().DelInnerCorRuleFromMem(5)) << "a rule whose switch-off threw stays";
    EXPECT_TRUE(Task().IsExistInterCorRule(5));
}

// ---- by rule ----

enum class Fault {
    // What is broken between loading the rules and switching them. The values run from a changed
    // table, through the ways of getting a connection, to the commit.
    None,
    RowMissing,
    TriggerRaises,
    NoPoolInitFails,
    NoConnection,
    Disconnected,
    PoolThrows,
    CommitFails
};

struct ByRuleCase {
    const char* name;
    // State of rule 5 when loaded, then the state asked for. When the two are equal, the test also
    // demands that no update statement was traced.
    int8_t before;
    int8_t target;
    Fault fault;
    bool addRefused;
    bool delRefused;
    int32_t result;
    int32_t filedCode;  // FM_OK: nothing filed
    int traceLevel;
    // Null when the case has no trace to check; the level above is then not used.
    const char* trace;
    std::string after;
};

class InnerActivationByRuleTest : public InnerActivationTest,
                                  public ::testing::WithParamInterface<ByRuleCase> {
  protected:
    // Must run after Task(), since the load needs a working database and must still see the row
    // that RowMissing deletes.
    void Inject(Fault fault) {
        switch (fault) {
            case Fault::None:
                break;
            case Fault::RowMissing:
                // Memory keeps the rule, so the id passes as known, and the failure shows only
                // when the update matches no row.
                m_db->Exec("delete from tbl_inner_corRule where ruleId = 5");
                break;
            case Fault::TriggerRaises:
                // The trigger aborts each update of the table, so the statement itself fails with
                // an SQLite error while the connection stays good.
                m_db->Exec(
                    "create trigger refuse before update on tbl_inner_corRule begin select raise(abort, "
                    "'no'); "
                    "end");
                break;
            case Fault::NoPoolInitFails:
                host::CDBService::Install(std::make_unique<FailingInitDBService>());
                break;
            case Fault::NoConnection:
                host::CDBService::Install(std::make_unique<FaultyPoolDBService>(PoolFault::NoConnection));
                break;
            case Fault::Disconnected:
                host::CDBService::Install(std::make_unique<FaultyPoolDBService>(PoolFault::Disconnected));
                break;
            case Fault::PoolThrows:
                host::CDBService::Install(std::make_unique<FaultyPoolDBService>(PoolFault::Throws));
                break;
            case Fault::CommitFails:
                // Everything up to the commit works, which shows what has already changed by the
                // time the commit is refused.
                host::CDBService::Install(std::make_unique<FaultyPoolDBService>(PoolFault::CommitFails));
                break;
        }
    }
};

// Rule 5 is the one switched. Rule 6 shares its package and must stay off, which shows that the
// by-rule update reaches a single row.
TEST_P(InnerActivationByRuleTest, TableMemoryAndEnginesChangeTogether) {
    const ByRuleCase& c = GetParam();
    Seed({PackageRow(100), InnerRule(5, 100, c.before), InnerRule(6, 100, 0)});
    Task();
    Inject(c.fault);
    if (c.addRefused) Registry().SetAddAnswer(5, FM_ENGINE_RULE_FAIL);
    if (c.delRefused) Registry().SetDelAnswer(5, FM_ENGINE_RULE_FAIL);

    FailMap_t failures;
    EXPECT_EQ(Switch({{5, c.target}}, 0, failures), c.result);
    // Rule 5 is the only id requested, so a failing case files exactly that id under one code.
    const FailMap_t filed = c.filedCode == FM_OK ? FailMap_t{} : FailMap_t{{c.filedCode, {5}}};
    EXPECT_EQ(failures, filed);
    EXPECT_EQ(State(5), c.after);
    if (c.trace) {
        EXPECT_TRUE(Traced(c.traceLevel, c.trace)) << c.trace;
    }
    if (c.before == c.target) {
        EXPECT_EQ(SqlTraces(), 0u) << "a rule already there is not touched";
    }
    EXPECT_EQ(State(6), "table=0 memory=0 engines=0") << "the other rule of the package";
}

// "active | 1" sets bit 0, and "active & -2" clears it alone, because -2 has every other bit set.
// When the engines refuse, the row ends at its old value: the update is not kept without the
// registration that belongs to it. The cases that fail to get a connection leave all three places
// as they were, so NoConnection, which starts switched on, expects kOn.
INSTANTIATE_TEST_SUITE_P(
    Cases, InnerActivationByRuleTest,
    ::testing::Values(
        ByRuleCase{
            "SwitchOn", 0, 1, Fault::None, false, false, FM_OK, FM_OK, TRACE_ERROR,
            "CCorrelateTask::setInnerCorRuleIsActiveByRule, sql:update tbl_inner_corRule set active =  "
            "active | 1  where ruleId = 5",
            kOn},
        ByRuleCase{
            "SwitchOff", 1, 0, Fault::None, false, false, FM_OK, FM_OK, TRACE_ERROR,
            "CCorrelateTask::setInnerCorRuleIsActiveByRule, sql:update tbl_inner_corRule set active =  "
            "active & -2  where ruleId = 5",
            kOff},
        ByRuleCase{"AlreadyOn", 1, 1, Fault::None, false, false, FM_OK, FM_OK, 0, nullptr, kOn},
        ByRuleCase{"RowMissing", 0, 1, Fault::RowMissing, false, false, FM_ID_NOT_EXIST, FM_ID_NOT_EXIST,
                   TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActiveByRule. ruleId = [5]",
                   "table=none memory=0 engines=0"},
        ByRuleCase{"EnginesRefuseOn", 0, 1, Fault::None, true, false, FM_ENGINE_RULE_FAIL,
                   FM_ENGINE_RULE_FAIL, TRACE_DETAIL,
                   "CCorrelateTask::setInnerCorRuleIsActiveByRule, registerRule failed. ruleContent:content5",
                   kOff},
        ByRuleCase{"EnginesRefuseOff", 1, 0, Fault::None, false, true, FM_ENGINE_RULE_FAIL,
                   FM_ENGINE_RULE_FAIL, TRACE_PROGRESS,
                   "CCorrelateTask::setInnerCorRuleIsActiveByRule, unregisterRule failed. ruleKey:key5", kOn},
        ByRuleCase{"TriggerRaises", 0, 1, Fault::TriggerRaises, false, false, FM_FAIL, FM_FAIL, TRACE_ERROR,
                   "CCorrelateTask::setInnerCorRuleIsActiveByRule, database error", kOff},
        ByRuleCase{"NoPoolAndInitFails", 0, 1, Fault::NoPoolInitFails, false, false, FM_DB_CONNECT_FAIL,
                   FM_DB_CONNECT_FAIL, TRACE_ERROR,
                   "FMDB_GET_DB_CONNECTION_AND_GUARD init database connection fail !", kOff},
        ByRuleCase{"NoConnection", 1, 0, Fault::NoConnection, false, false, FM_DB_CONNECT_FAIL,
                   FM_DB_CONNECT_FAIL, TRACE_ERROR, "Get database connection fail!", kOn},
        ByRuleCase{"DisconnectedConnection", 0, 1, Fault::Disconnected, false, false, FM_DB_CONNECT_FAIL,
                   FM_DB_CONNECT_FAIL, TRACE_ERROR, "Get database connection fail!", kOff},
        ByRuleCase{"PoolThrows", 0, 1, Fault::PoolThrows, false, false, FM_DB_CONNECT_FAIL,
                   FM_DB_CONNECT_FAIL, TRACE_ERROR,
                   "FMDB_GET_DB_CONNECTION_AND_GUARD, database error -1: pool broken", kOff},
        // The engines and memory changed before the commit failed.
        ByRuleCase{"CommitFails", 0, 1, Fault::CommitFails, false, false, FM_FAIL, FM_FAIL, TRACE_ERROR,
                   "CCorrelateTask::setInnerCorRuleIsActiveByRule, database error -1: commit refused",
                   "table=0 memory=1 engines=1"}),
    CaseName<ByRuleCase>);

TEST_F(InnerActivationTest, GuardWithoutAPoolMakesOne) {
    Seed({PackageRow(100), InnerRule(5, 100, 0)});
    Task();
    // A fresh service has no pool: the guard makes it.
    host::CDBService::Install(std::make_unique<host::CDBService>());
    // The precondition of the test: were a pool already there, the switch would succeed without
    // the guard having to make one.
    ASSERT_EQ(CDBMaintain::GetDBPool(), nullptr);
    FailMap_t failures;
    EXPECT_EQ(Switch({{5, 1}}, 0, failures), FM_OK);
    EXPECT_NE(CDBMaintain::GetDBPool(), nullptr);
    EXPECT_EQ(State(5), kOn);
}

// One failed guard covers the whole request, so the two rules to switch on and the one to switch
// off are all filed. All 3 failed with the same code, and the result is that code, not FM_HOK.
TEST_F(InnerActivationTest, GuardFailureFilesEveryRuleToSwitch) {
    SeedTwoPackages();
    host::CDBService::Install(std::make_unique<FailingInitDBService>());
    FailMap_t failures;
    EXPECT_EQ(Switch({{6, 1}, {7, 1}, {5, 0}}, 0, failures), FM_DB_CONNECT_FAIL);
    EXPECT_EQ(failures, (FailMap_t{{FM_DB_CONNECT_FAIL, {5, 6, 7}}}));
    EXPECT_EQ(State(5), kOn);
    EXPECT_EQ(State(6), kOff);
    EXPECT_EQ(State(7), kOff);
}

TEST_F(InnerActivationTest, OtherBitsOfTheRowStay) {
    // 6 is binary 110, so the rule counts as off although its value is not zero.
    InnerCorRuleAttr_t row = InnerRule(5, 100, 6);  // bits 1 and 2, off
    Seed({PackageRow(100), row});
    Task();
    FailMap_t failures;
    EXPECT_EQ(Switch({{5, 1}}, 0, failures), FM_OK);
    // 6 | 1 = 7, and switching off gives 7 & -2 = 6. The row and the flag byte in memory keep bits
    // 1 and 2 through both steps.
    EXPECT_EQ(TableActive(5), 7);
    EXPECT_EQ(FlagInMemory(5), 7);
    EXPECT_EQ(Switch({{5, 0}}, 0, failures), FM_OK);
    EXPECT_EQ(TableActive(5), 6);
    EXPECT_EQ(FlagInMemory(5), 6);
    // Registration follows bit 0 and not the whole byte: the value is 6 here and the rule is still
    // not registered.
    EXPECT_FALSE(Registry().IsRegistered(5));
}

// ---- by package ----

TEST_F(InnerActivationTest, PackageSwitchesOnInOneStatement) {
    SeedPackageOfThree(0);
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_OK);
    EXPECT_TRUE(failures.empty());
    for (int32_t id : {101, 102, 103}) EXPECT_EQ(State(id), kOn) << id;
    // The package's own row carries the same package id, so the statement leaves it out with
    // "ruleId != 100". The 3 rows counted in the trace are the rules alone.
    EXPECT_EQ(TableActive(100), 0) << "the package's own row is not touched";
    EXPECT_TRUE(Traced(
        TRACE_PROGRESS,
        "CCorrelateTask::modifyInterCorPackage, sql:update tbl_inner_corRule set active =  active | 1  "
        "where packageId = 100 and ruleId != 100, lRuleNum:3"));
    EXPECT_EQ(Audits().at(0).kind, 25);
}

// The update matches five rows, 101 to 105, while memory holds four rules of the package. The
// counts differ, so the transaction is dropped and no rule is switched on. All four rules in
// memory were to change, so the package id is filed four times, and 4 of 4 failed gives the plain
// code and not FM_HOK.
TEST_F(InnerActivationTest, PackageWithARowMemoryLacksChangesNothing) {
    Seed({PackageRow(100), InnerRule(101, 100, 0), InnerRule(102, 100, 0), InnerRule(103, 100, 0),
          InnerRule(104, 100, 0)});
    Task();
    Seed({InnerRule(105, 100, 0)});  // a fifth rule row that memory does not hold
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_ID_NOT_EXIST);
    EXPECT_EQ(failures, (FailMap_t{{FM_ID_NOT_EXIST, {100, 100, 100, 100}}})) << "once per rule to change";
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::modifyInterCorPackage. packageId:100, lRuleNum:4"));
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CCorRuleLog::modifyInterCorRuleByPackage, modify package return:33041"));
    for (int32_t id : {101, 102, 103, 104}) EXPECT_EQ(State(id), kOff) << id;
    EXPECT_EQ(TableActive(105), 0) << "nothing committed";
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].itemCount, 4u);
    EXPECT_EQ(audits[0].failedCount, 4u);
}

// The update matches four rows against three rules in memory, so the package fails. Rule 102 was
// on already and is not filed, which leaves 101 and 103: two entries for package 100, 2 of 3 items
// failed.
TEST_F(InnerActivationTest, PackageFilesOnlyItsChangingRules) {
    Seed({PackageRow(100), InnerRule(101, 100, 0), InnerRule(102, 100, 1), InnerRule(103, 100, 0)});
    Task();
    Seed({InnerRule(104, 100, 0)});
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_HOK) << "3 rules, 2 failed";
    EXPECT_EQ(failures, (FailMap_t{{FM_ID_NOT_EXIST, {100, 100}}}));
    EXPECT_EQ(State(102), kOn);
}

TEST_F(InnerActivationTest, PackageSwitchOnIsAllOrNothing) {
    SeedPackageOfThree(0);
    Registry().SetAddAnswer(103, FM_ENGINE_RULE_FAIL);
    // Remembers how many engine calls there were before the switch, so that the trail below holds
    // only the calls the switch makes.
    const size_t mark = Registry().Calls().size();
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_ENGINE_RULE_FAIL);
    EXPECT_EQ(failures, (FailMap_t{{FM_ENGINE_RULE_FAIL, {100, 100, 100}}}));
    std::vector<std::string> trail;
    const std::vector<RuleEngineCall> calls = Registry().Calls();
    for (size_t i = mark; i < calls.size(); ++i)
        trail.push_back(calls[i].operation + " " + std::to_string(calls[i].ids.at(0)));
    // The rules are registered in order until 103 is refused; then 101 and 102, which had been
    // accepted, are unregistered again. 103 gets no delRule because it was never registered.
    EXPECT_EQ(trail, (std::vector<std::string>{"addRule 101", "addRule 102", "addRule 103", "delRule 101",
                                               "delRule 102"}));
    for (int32_t id : {101, 102, 103}) EXPECT_EQ(State(id), kOff) << id;
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS,
               "CCorRuleLog::ModifyRulesInEngine, register failed, lRet:34003, ruleContent:content103"));
}

// While undoing, the refusal to unregister 101 is traced and the loop goes on to 102. Stopping at
// 101 would leave 102 registered too. Table and memory still end at off.
TEST_F(InnerActivationTest, UndoOfARefusedPackageGoesOnPastAnUnregisterFailure) {
    SeedPackageOfThree(0);
    Registry().SetAddAnswer(103, FM_ENGINE_RULE_FAIL);
    Registry().SetDelAnswer(101, FM_ENGINE_RULE_FAIL);
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_ENGINE_RULE_FAIL);
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CCorRuleLog::ModifyRulesInEngine 11, unregisterRule failed, ruleKey:key101"));
    EXPECT_FALSE(Registry().IsRegistered(102));
    EXPECT_EQ(TableActive(101), 0);
    EXPECT_EQ(FlagInMemory(101), 0);
}

// Switching a package off does not depend on the engines' answer: 102 is refused, yet the row and
// the flag change and the request reports FM_OK with nothing filed. Switching off a single rule
// differs: there a refusal gives FM_ENGINE_RULE_FAIL and the rule stays on.
TEST_F(InnerActivationTest, PackageSwitchOffCommitsDespiteARefusal) {
    SeedPackageOfThree(1);
    Registry().SetDelAnswer(102, FM_ENGINE_RULE_FAIL);
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 0}}, 1, failures), FM_OK);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(State(101), kOff);
    EXPECT_EQ(State(103), kOff);
    EXPECT_EQ(State(102), "table=0 memory=0 engines=1") << "the refusal is only traced";
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CCorRuleLog::ModifyRulesInEngine 22 , unregisterRule failed, ruleKey:key102"));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].kind, 25);
    EXPECT_EQ(audits[0].result, FM_OK);
}

// Package 400 has a row but no rules. Its id is known, so it is not filed as unknown, but memory
// holds no package for it. It counts as one item, and with rule 101 of package 100 that makes 2.
TEST_F(InnerActivationTest, PackageNotInMemoryCountsOneAndFilesNothing) {
    Seed({PackageRow(400), PackageRow(100), InnerRule(101, 100, 0)});
    Task();
    FailMap_t failures;
    EXPECT_EQ(Switch({{400, 1}, {100, 1}}, 1, failures), FM_OK);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CCorRuleLog::modifyInterCorRuleByPackage, not found package in mem, packageId:400"));
    EXPECT_EQ(Audits().at(0).itemCount, 2u);
    EXPECT_EQ(State(101), kOn);
}

// The update also matches row 101, which keeps its value: 2 rows matched, 2 rules in memory, so
// the check on the counts passes. Comparing with the one changing rule instead would fail this
// package.
TEST_F(InnerActivationTest, PackageRowsAlreadyAtTheTargetStillCount) {
    Seed({PackageRow(100), InnerRule(101, 100, 1), InnerRule(102, 100, 0)});
    Task();
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_OK);
    EXPECT_EQ(State(101), kOn);
    EXPECT_EQ(State(102), kOn);
    // The single call for 101 comes from the load, the one for 102 from the switch.
    EXPECT_EQ(RegistryCalls("addRule", 101), 1) << "only the changing rules go to the engines";
    EXPECT_EQ(RegistryCalls("addRule", 102), 1);
}

// Without a connection no statement runs, but filing still follows the rules that were to change:
// 101 and 103. Rule 102 is already on and counts as done, so 2 of 3 failed and the result is
// FM_HOK.
TEST_F(InnerActivationTest, PackageGuardFailureFilesOncePerChangingRule) {
    Seed({PackageRow(100), InnerRule(101, 100, 0), InnerRule(102, 100, 1), InnerRule(103, 100, 0)});
    Task();
    host::CDBService::Install(std::make_unique<FaultyPoolDBService>(PoolFault::Disconnected));
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_HOK) << "3 rules, 2 failed";
    EXPECT_EQ(failures, (FailMap_t{{FM_DB_CONNECT_FAIL, {100, 100}}}));
    EXPECT_EQ(State(101), kOff);
    EXPECT_EQ(State(102), kOn);
}

// The aborted update fails the package as a whole: its id is filed once for each of the three
// rules, and none of them is switched on in the table, in memory or in the engines.
TEST_F(InnerActivationTest, PackageStatementErrorDropsTheTransaction) {
    SeedPackageOfThree(0);
    m_db->Exec(
        "create trigger refuse before update on tbl_inner_corRule begin select raise(abort, 'no'); end");
    FailMap_t failures;
    EXPECT_EQ(Switch({{100, 1}}, 1, failures), FM_FAIL);
    EXPECT_EQ(failures, (FailMap_t{{FM_FAIL, {100, 100, 100}}}));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::modifyInterCorPackage, database error"));
    for (int32_t id : {101, 102, 103}) EXPECT_EQ(State(id), kOff) << id;
}

// ---- removal from memory ----

TEST_F(InnerActivationTest, RemovalOfAnUnknownIdSucceedsAndTells) {
    SeedTwoPackages();
    std::list<std::string> names;
    // An id that memory does not hold counts as removed. The message still goes out, but this path
    // writes no audit. The list passed in receives the names of rules that could not be removed,
    // so it stays empty.
    EXPECT_EQ(Task().DelInnerCorRules({404}, names), FM_OK);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(InnerRuleMessages(), 1u);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "DoDelCorrelationRules Enter"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "DoDelCorrelationRules Out"));
    EXPECT_TRUE(Audits().empty());
}

// An empty request gives FM_FAIL, unlike an unknown id, and still sends its one message.
TEST_F(InnerActivationTest, RemovalOfNothingFailsAndStillTells) {
    SeedTwoPackages();
    std::list<std::string> names;
    EXPECT_EQ(Task().DelInnerCorRules({}, names), FM_FAIL);
    EXPECT_EQ(InnerRuleMessages(), 1u);
}

// Rule 5 is active, so its row and its registration are switched off before it leaves memory; the
// row itself stays with bit 0 clear. Rule 7 remains, and so package 100 stays known.
TEST_F(InnerActivationTest, ActiveRuleIsSwitchedOffThenRemoved) {
    SeedTwoPackages();
    std::list<std::string> names;
    EXPECT_EQ(Task().DelInnerCorRules({5, 6}, names), FM_OK);
    EXPECT_EQ(State(5), "table=0 memory=none engines=0");
    EXPECT_FALSE(Task().IsExistInterCorRule(5));
    EXPECT_FALSE(Task().IsExistInterCorRule(6));
    EXPECT_EQ(PackageIds(100), std::vector<int32_t>{7});
    EXPECT_TRUE(Task().IsExistInterCorRule(100));
}

TEST_F(InnerActivationTest, RuleThatCannotBeSwitchedOffStays) {
    SeedTwoPackages();
    Registry().SetDelAnswer(5, FM_ENGINE_RULE_FAIL);
    // Starts with one name to show that failed names are appended and earlier ones kept.
    std::list<std::string> names{"earlier"};
    EXPECT_EQ(Task().DelInnerCorRules({5}, names), FM_FAIL);
    EXPECT_EQ(names, (std::list<std::string>{"earlier", "rule 5"}));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorRuleLog::DelInnerCorRuleFromMem,fail:5"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask::DelCorrelationRules DelRules fail: rule 5"));
    EXPECT_EQ(State(5), kOn);
    EXPECT_EQ(InnerRuleMessages(), 1u);

    names.clear();
    // Rule 5 is refused again while rule 6 goes, so one of two failed: FM_HOK. With 5 alone
    // nothing had succeeded, which gave FM_FAIL.
    EXPECT_EQ(Task().DelInnerCorRules({5, 6}, names), FM_HOK);
    EXPECT_EQ(names, std::list<std::string>{"rule 5"});
    EXPECT_FALSE(Task().IsExistInterCorRule(6));
}

// Removing the only rule of a package also removes the package from memory, and its id is no
// longer known. Package 200 shows that the clean-up stops at the emptied one.
TEST_F(InnerActivationTest, LastRuleTakesThePackageAndItsName) {
    Seed({PackageRow(100), InnerRule(5, 100, 1), PackageRow(200), InnerRule(201, 200, 0)});
    Task();
    EXPECT_TRUE(Task().DelInnerCorRuleFromMem(5));
    EXPECT_FALSE(Task().IsExistInterCorRule(5));
    EXPECT_FALSE(Task().IsExistInterCorRule(100));
    EXPECT_TRUE(PackageIds(100).empty());
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorRuleLog::DelInnerCorRuleFromMem,erase package:100"));
    EXPECT_EQ(TableActive(5), 0) << "the row stays, switched off";
    EXPECT_TRUE(Task().IsExistInterCorRule(200));
}

// A package id given to the rule removal returns true and removes nothing: its rules stay listed,
// and the id can still be switched as a package afterwards.
TEST_F(InnerActivationTest, RemovalOfAPackageIdKeepsThePackage) {
    SeedTwoPackages();
    EXPECT_TRUE(Task().DelInnerCorRuleFromMem(200));
    EXPECT_TRUE(Task().IsExistInterCorRule(200)) << "still known to a request";
    EXPECT_EQ(PackageIds(200), (std::vector<int32_t>{201, 202}));
    FailMap_t failures;
    EXPECT_EQ(Switch({{200, 1}}, 1, failures), FM_OK);
}

// Dropping by package works on memory alone: the rules and their ids go, while the package id
// stays known. Rule 5 therefore remains registered and active in its row. The unknown package 300
// is passed over, and an empty list changes nothing.
TEST_F(InnerActivationTest, DroppedPackagesKeepTheirNames) {
    SeedTwoPackages();
    Task().deleteInterCorRuleByPackage({100, 300});
    EXPECT_TRUE(Task().IsExistInterCorRule(100));
    for (int32_t id : {5, 6, 7}) EXPECT_FALSE(Task().IsExistInterCorRule(id)) << id;
    EXPECT_TRUE(PackageIds(100).empty());
    EXPECT_TRUE(Registry().IsRegistered(5)) << "the engines are not touched";
    EXPECT_EQ(TableActive(5), 1) << "nor the table";
    EXPECT_EQ(PackageIds(200), (std::vector<int32_t>{201, 202}));
    Task().deleteInterCorRuleByPackage({});
    EXPECT_EQ(PackageIds(200).size(), 2u);
}

TEST_F(InnerActivationTest, RemovalKeepsARuleSwitchedOnAgainBeforeItsWalk) {
    SeedTwoPackages();
    // Starts as true, so the false checked at the end must come from the removal itself.
    std::atomic<bool> removed{true};
    // With the name lock held the removal stops after its switch-off, before its walk.
    std::optional<Lock_Guard> names;
    names.emplace(CCorrelateTaskPeer::RuleNameLock(Task()));
    AsyncCall removal([&] { removed = Task().DelInnerCorRuleFromMem(5); });
    // Waits until the removal has done its switch-off; only then does switching the rule on again
    // fall between the removal's two steps.
    EXPECT_TRUE(Eventually([&] { return !Task().IsActiveInterCorRule(5); })) << "switched off first";
    FailMap_t failures;
    Task().setInnerCorRuleIsActive(0, {5}, {}, failures);
    EXPECT_TRUE(failures.empty());
    // Lets the removal go on to its walk. It finds the rule active again and must leave it:
    // erasing it now would leave an active row and a registered rule that memory does not know.
    names.reset();
    ASSERT_TRUE(removal.Wait());
    EXPECT_FALSE(removed.load());
    EXPECT_EQ(TraceCount(TRACE_PROGRESS, "CCorRuleLog::DelInnerCorRuleFromMem,fail:5"), 1u);
    EXPECT_EQ(State(5), kOn) << "kept in memory, registered";
    EXPECT_TRUE(Task().IsExistInterCorRule(5));
}

// ---- threads ----

TEST_F(InnerActivationTest, ConcurrentSwitchesRemovalsReloadsAndQueriesKeepEveryRuleInStep) {
    constexpr int kRounds = 12;
    const std::vector<int32_t> packages{1000, 2000, 3000};
    std::list<InnerCorRuleAttr_t> rows;
    for (int32_t packageId : packages) {
        rows.push_back(PackageRow(packageId));
        // Odd rules start on and even ones off: 1001 and 1003 on, 1002 and 1004 off. Three
        // packages of four make 12 rules.
        for (int32_t r = 1; r <= 4; ++r) rows.push_back(InnerRule(packageId + r, packageId, r % 2));
    }
    Seed(rows);
    Task();

    std::atomic<bool> done{false};
    // The count must equal the number of threads that call begin. Each counts down and then waits,
    // so none starts work before all four are running; a larger count would hold them all.
    Latch started(4);
    auto begin = [&] {
        started.CountDown();
        started.Wait();
    };
    AsyncCall byRule([&] {
        begin();
        for (int round = 0; round < kRounds; ++round) {
            // On in even rounds, off in odd ones. The package thread switches 2000 the other way
            // round, so in equal rounds the two pull rules 2001 and 2004 in opposite directions.
            const int8_t value = round % 2 ? 0 : 1;
            FailMap_t failures;
            Switch({{1001, value}, {1002, value}, {2001, value}, {2004, value}, {3003, value}}, 0, failures);
        }
    });
    AsyncCall byPackage([&] {
        begin();
        for (int round = 0; round < kRounds; ++round) {
            FailMap_t failures;
            Switch({{2000, static_cast<int8_t>(round % 2)}, {3000, static_cast<int8_t>(1 - round % 2)}}, 1,
                   failures);
        }
    });
    AsyncCall removeAndReload([&] {
        begin();
        for (int round = 0; round < kRounds; ++round) {
            std::list<std::string> names;
            // Takes out rules that the switching threads also use and loads them again in the same
            // round, so a switch may meet a rule just as it leaves or returns.
            Task().DelInnerCorRules({1001, 2004, 3002}, names);
            std::list<std::string> failedKeys;
            Task().reloadInnerCorRule({1001, 2004, 3002}, failedKeys);
        }
    });
    AsyncCall queries([&] {
        begin();
        // Queries run for as long as the three changing threads do; the flag is set once those
        // have been waited for.
        while (!done) {
            for (int32_t packageId : packages) {
                std::list<CorrelateRule_t> rules;
                Task().getInnerCorRules(packageId, 1, {}, rules);
                Task().IsActiveInterCorRule(packageId + 1);
                std::string name;
                Task().getNameById(packageId + 2, name);
            }
        }
    });
    // The results are collected first and asserted later. An ASSERT here would leave the test
    // before the flag is set, and the query thread would go on looping.
    const bool switchedByRule = byRule.Wait();
    const bool switchedByPackage = byPackage.Wait();
    const bool removedAndReloaded = removeAndReload.Wait();
    done = true;
    ASSERT_TRUE(queries.Wait()) << "queries blocked";
    ASSERT_TRUE(switchedByRule) << "switching by rule blocked";
    ASSERT_TRUE(switchedByPackage) << "switching by package blocked";
    ASSERT_TRUE(removedAndReloaded) << "removal or reload blocked";

    std::map<std::string, CorrelateRule_t> inMemory;
    Task().getInnerCorRules(inMemory);
    // Of the 12 rules, three are removed and reloaded in each round. The other 9 are not removed
    // by any thread and must still be there.
    EXPECT_GE(inMemory.size(), 9u);
    for (const auto& entry : inMemory) {
        const int32_t id = entry.second.ruleId.getRuleID();
        const std::string state = State(id);
        // Which state a rule ends in depends on the timing, so both are accepted. What may not
        // happen is a mixture, where table, memory and engines disagree.
        EXPECT_TRUE(state == kOn || state == kOff) << "rule " << id << ": " << state;
    }
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
