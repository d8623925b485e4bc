/*
 * Checks how the correlation task loads inner rules from table rows, keeps them in memory per
 * package, registers them for the engines and answers queries about them. The first call of Task()
 * creates the instance and loads the table, so a test that calls Seed before it exercises loading
 * at creation, and one that seeds afterwards has to bring the rows in with reloadInnerCorRule.
 * Registry answers and replacement stores must likewise be in place before the load they are meant
 * to affect. Later groups cover queries, the flag helpers, and queries racing with reloads on
 * another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "alm_cor_task/inner_rules_fixture.h"
#include "fmdb_common/db_maintain.h"
#include "support/cases.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// ---- loading at creation ----

TEST_F(InnerRulesTest, CreationLoadsNamesSortedPackageAndRegistersOnlyFlagOne) {
    // Ids are given as 7, 5, 6, so the order 5, 6, 7 expected below can only come from sorting in
    // the load.
    Seed({PackageRow(100), InnerRule(7, 100, 0), InnerRule(5, 100, 1), InnerRule(6, 100, 3)});
    Task();
    for (int32_t id : {100, 5, 6, 7}) EXPECT_TRUE(Task().IsExistInterCorRule(id)) << id;
    std::string name = "unset";
    Task().getNameById(100, name);
    EXPECT_EQ(name, "package 100");
    EXPECT_EQ(PackageIds(100), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(SortCalls(), (std::vector<std::vector<int32_t>>{{5, 6, 7}}));
    EXPECT_EQ(Registry().RegisteredIds(), std::vector<int32_t>{5});
    EXPECT_EQ(RegistryCalls("addRule", 5), 1);
    // A flag byte of 3 is not registered at load, yet reads as switched on.
    EXPECT_TRUE(Task().IsActiveInterCorRule(5));
    EXPECT_TRUE(Task().IsActiveInterCorRule(6));
    EXPECT_FALSE(Task().IsActiveInterCorRule(7));
    EXPECT_FALSE(Task().IsActiveInterCorRule(100)) << "a package is no rule";
    EXPECT_EQ(InnerRuleMessages(), 0u) << "loading at creation tells no one";
}

TEST_F(InnerRulesTest, NewInstanceRegistersTheInnerRulesAgain) {
    Seed({PackageRow(100), InnerRule(5, 100, 1)});
    Task();
    StopTask();
    EXPECT_EQ(RegistryCalls("delRule", 5), 0) << "the destructor unregisters user rules only";
    EXPECT_TRUE(Registry().IsRegistered(5));
    // Rule 5 is still registered when the second instance loads it. The second addRule must be
    // accepted all the same: a refusal would set the flag to 0 in memory and in the table, which
    // the last two checks rule out.
    Task();
    EXPECT_EQ(RegistryCalls("addRule", 5), 2);
    EXPECT_TRUE(Registry().IsRegistered(5));
    EXPECT_EQ(FlagInMemory(5), 1);
    EXPECT_EQ(TableActive(5), 1);
}

TEST_F(InnerRulesTest, RegisteredRuleCarriesTheRowForTheEngines) {
    // The alarm text is a flat number list read in pairs: 5,1,5,2 becomes {5,1} and {5,2}, hence
    // two alarms with {5,2} last.
    Seed({PackageRow(100), InnerRule(5, 100, 1, "5,1,5,2")});
    std::map<std::string, CorrelateRule_t> rules;
    ASSERT_EQ(Task().getInnerCorRules(rules), FM_OK);
    ASSERT_EQ(rules.count("key5"), 1u);
    const CorrelateRule_t& rule = rules["key5"];
    EXPECT_EQ(rule.ruleId.getRuleID(), 5);
    EXPECT_EQ(rule.packageId, 100);
    EXPECT_EQ(rule.hmRule, "content5");
    EXPECT_EQ(rule.rulePeriod, 60);
    ASSERT_EQ(rule.corAlarms.size(), 2u);
    EXPECT_EQ(rule.corAlarms.back(), (AlarmInfo_t{5, 2}));
}

TEST_F(InnerRulesTest, NoDatabaseFileStillBuildsTheTask) {
    CCentralCfg::instance()->RemoveParamValue(FMDB_SETTING_PATH, FMDB_SETTING_FILE);
    ASSERT_NE(CCorrelateTask::Instance(), nullptr);
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CCorrelateTask::CCorrelateTask,get rules from db failed, lRet:33038"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "loadInnerCorRuleToMem, no need add to engine."));
    EXPECT_FALSE(Task().IsExistInterCorRule(100));
}

TEST_F(InnerRulesTest, CorruptAlarmListLoadsTheRuleWithoutAlarms) {
    // One bad entry voids the whole list: the valid 5 is dropped along with x. The rule itself is
    // still loaded and registered, with no alarms.
    Seed({InnerRule(5, 100, 1, "5,x")});
    std::map<std::string, CorrelateRule_t> rules;
    Task().getInnerCorRules(rules);
    ASSERT_EQ(rules.count("key5"), 1u);
    EXPECT_TRUE(rules["key5"].corAlarms.empty());
    EXPECT_TRUE(Traced(TRACE_WARNING, "String2List, not a number list"));
    EXPECT_TRUE(Registry().IsRegistered(5));
}

TEST_F(InnerRulesTest, LoadSortsRowsGivenOutOfOrder) {
    Task();
    // Rule 9 stands before its own package row and the ids are unsorted, so the load may depend on
    // neither order. Rule 4 has flag 0: it belongs in the package list but not in the registry.
    std::list<InnerCorRuleAttr_t> rows{InnerRule(9, 200, 1), PackageRow(200), InnerRule(3, 200, 1),
                                       InnerRule(4, 200, 0)};
    std::list<std::string> failedKeys{"earlier"};
    Task().loadInnerCorRuleToMem(rows, failedKeys);
    EXPECT_EQ(PackageIds(200), (std::vector<int32_t>{3, 4, 9}));
    EXPECT_EQ(failedKeys, std::list<std::string>{"earlier"});
    EXPECT_EQ(rows.front().alarmInfos.size(), 1u) << "the rows' alarm lists are filled";
    EXPECT_EQ(Registry().RegisteredIds(), (std::vector<int32_t>{3, 9}));
}

// ---- refused registration ----

struct RefusalCase {
    const char* name;
    bool tableRefusesUpdate;
    long tableActive;  // `active` of the row afterwards
    const char* trace;
};

class InnerRuleRefusalTest : public InnerRulesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(InnerRuleRefusalTest, RefusedRuleIsOffInMemoryAndReported) {
    const RefusalCase& c = GetParam();
    Task();
    Seed({PackageRow(100), InnerRule(5, 100, 1), InnerRule(6, 100, 1)});
    Registry().SetAddAnswer(5, FM_ENGINE_RULE_FAIL);
    // The trigger fires on updates alone, so the reload can still read the rows and just the write
    // of the cleared flag fails.
    if (c.tableRefusesUpdate)
        m_db->Exec(
            "create trigger refuse before update on tbl_inner_corRule begin select raise(abort, 'no'); end");

    std::list<std::string> failedKeys;
    // One of the two rules is refused, which is a partial result, hence FM_HOK. Package row 100 is
    // neither registered nor counted as a failure.
    EXPECT_EQ(Task().reloadInnerCorRule({100, 5, 6}, failedKeys), FM_HOK);
    EXPECT_EQ(failedKeys, std::list<std::string>{"key5"});
    EXPECT_EQ(TableActive(5), c.tableActive);
    EXPECT_EQ(TableActive(6), 1);
    EXPECT_EQ(FlagInMemory(5), 0) << "off in memory whatever the table update did";
    EXPECT_FALSE(Task().IsActiveInterCorRule(5));
    EXPECT_EQ(PackageIds(100), (std::vector<int32_t>{5, 6})) << "the refused rule stays in memory";
    EXPECT_EQ(Registry().RegisteredIds(), std::vector<int32_t>{6});
    EXPECT_TRUE(Traced(TRACE_ERROR,
                       "loadInnerCorRuleToMem, load active rule to Engine failed, set unactive to "
                       "lRuleId:5"));
    EXPECT_EQ(Traced(TRACE_ERROR, c.trace), true) << c.trace;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InnerRuleRefusalTest,
    ::testing::Values(RefusalCase{"TableWrittenOff", false, 0, "set unactive to lRuleId:5"},
                      RefusalCase{
                          "TableUpdateFails", true, 1,
                          "loadActiveInnerCorRule,register rule failed and update db failed. ret:33002"}),
    CaseName<RefusalCase>);

TEST_F(InnerRulesTest, RefusalAtCreationWritesTheRowOff) {
    Seed({PackageRow(100), InnerRule(5, 100, 1)});
    // Set before the first Task() call, since registration happens in the constructor. No caller
    // is there to receive failed keys, so the cleared flag in the table and in memory shows the
    // refusal.
    Registry().SetAddAnswer(5, FM_ENGINE_RULE_FAIL);
    Task();
    EXPECT_EQ(TableActive(5), 0);
    EXPECT_EQ(FlagInMemory(5), 0);
    EXPECT_TRUE(Registry().RegisteredIds().empty());
}

// ---- reloading ----

struct ReloadCase {
    const char* name;
    std::vector<int32_t> refused;  // ids the engines refuse
    int32_t result;
    std::list<std::string> failedKeys;
};

class InnerRuleReloadTest : public InnerRulesTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(InnerRuleReloadTest, ResultCountsThisCallsRefusals) {
    const ReloadCase& c = GetParam();
    Task();
    Seed({InnerRule(11, 300, 1), InnerRule(12, 300, 1)});
    for (int32_t id : c.refused) Registry().SetAddAnswer(id, FM_ENGINE_RULE_FAIL);
    // Keys a caller gathered before are not this call's failures.
    std::list<std::string> failedKeys{"old1", "old2"};
    // The result has to be worked out from the refusals of this call, not from the length of
    // failedKeys. In AllRegistered the list holds two old keys for two rules; judged by length
    // that would look like a total failure, yet FM_OK is expected.
    EXPECT_EQ(Task().reloadInnerCorRule({11, 12}, failedKeys), c.result);
    std::list<std::string> expected{"old1", "old2"};
    expected.insert(expected.end(), c.failedKeys.begin(), c.failedKeys.end());
    EXPECT_EQ(failedKeys, expected);
    EXPECT_EQ(InnerRuleMessages(), 1u);
    EXPECT_EQ(PackageIds(300), (std::vector<int32_t>{11, 12}));
}

INSTANTIATE_TEST_SUITE_P(Cases, InnerRuleReloadTest,
                         ::testing::Values(ReloadCase{"AllRegistered", {}, FM_OK, {}},
                                           ReloadCase{"SomeRefused", {12}, FM_HOK, {"key12"}},
                                           ReloadCase{"AllRefused", {11, 12}, FM_FAIL, {"key11", "key12"}}),
                         CaseName<ReloadCase>);

TEST_F(InnerRulesTest, ReloadOfARuleInMemoryKeepsOneCopyAndOneRegistration) {
    Seed({PackageRow(100), InnerRule(5, 100, 1)});
    Task();
    std::list<std::string> failedKeys;
    // Rule 5 has been in memory since creation, so the load skips its row: no second list entry
    // and no second addRule. A skip is not a failure, and the message is still sent.
    EXPECT_EQ(Task().reloadInnerCorRule({5}, failedKeys), FM_OK);
    EXPECT_TRUE(failedKeys.empty());
    EXPECT_EQ(PackageIds(100), std::vector<int32_t>{5});
    EXPECT_EQ(RegistryCalls("addRule", 5), 1);
    EXPECT_TRUE(Traced(TRACE_WARNING, "loadInnerCorRuleToMem, rule already in memory, skip lRuleId:5"));
    EXPECT_EQ(InnerRuleMessages(), 1u);
}

TEST_F(InnerRulesTest, ReloadOfIdsNotInTheTableSucceedsAndTells) {
    Task();
    std::list<std::string> failedKeys;
    // Finding no rows is a success with a message, unlike the empty id list in the next test,
    // which fails.
    EXPECT_EQ(Task().reloadInnerCorRule({41, 42}, failedKeys), FM_OK);
    EXPECT_TRUE(failedKeys.empty());
    EXPECT_EQ(InnerRuleMessages(), 1u);
    EXPECT_FALSE(Task().IsExistInterCorRule(41));
}

TEST_F(InnerRulesTest, ReloadWithoutIdsReadsAndTellsNothing) {
    Task();
    std::list<std::string> failedKeys;
    EXPECT_EQ(Task().reloadInnerCorRule({}, failedKeys), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::reloadInnerCorRule:create in cond error."));
    EXPECT_EQ(InnerRuleMessages(), 0u);
    EXPECT_EQ(m_db->QueryLong("select count(*) from sqlite_master where name like 'tmp_in_cond_%'"), 0);
}

// A store whose reads fail.
class FailingReadStore : public CCorRuleLog {
  public:
    // Hands over one row and then reports an error, so the caller is left with a partial result: a
    // reload discards it, while creation loads and registers it.
    int32_t loadInnerCorRuleFromDB(const std::string&, std::list<InnerCorRuleAttr_t>& rows) override {
        rows.push_back(InnerRule(77, 700, 1));  // delivered before the failure
        return FM_DB_CONNECT_FAIL;
    }
};

TEST_F(InnerRulesTest, FailingReadGivesItsCodeAndNoMessage) {
    Task();
    CCorRuleLog::Install(std::make_unique<FailingReadStore>());
    std::list<std::string> failedKeys;
    EXPECT_EQ(Task().reloadInnerCorRule({77}, failedKeys), FM_DB_CONNECT_FAIL);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask::reloadInnerCorRule,get rules from db failed."));
    EXPECT_EQ(InnerRuleMessages(), 0u);
    EXPECT_FALSE(Task().IsExistInterCorRule(77)) << "a failed reload loads nothing";
}

TEST_F(InnerRulesTest, FailingReadAtCreationKeepsTheRowsDelivered) {
    CCorRuleLog::Install(std::make_unique<FailingReadStore>());
    Task();
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CCorrelateTask::CCorrelateTask,get rules from db failed, lRet:33038"));
    EXPECT_EQ(PackageIds(700), std::vector<int32_t>{77});
    EXPECT_TRUE(Registry().IsRegistered(77));
}

// ---- queries ----

TEST_F(InnerRulesTest, PackageQueryByMode) {
    Seed({PackageRow(100), InnerRule(5, 100, 1), InnerRule(6, 100, 0), InnerRule(7, 100, 1)});
    Task();
    const CorrelateRule_t kept;  // a rule the caller held before, id 0
    std::list<CorrelateRule_t> rules{kept};
    ASSERT_EQ(Task().getInnerCorRules(100, 1, {}, rules), FM_OK);
    EXPECT_EQ(rules.size(), 3u) << "mode 1 replaces the list with the whole package";

    rules.assign(1, kept);
    // The request order 7, 5 does not matter: the result follows the sorted package. Id 99 is not
    // in the package and is passed over without turning the result into a failure.
    ASSERT_EQ(Task().getInnerCorRules(100, 0, {7, 5, 99}, rules), FM_OK);
    std::vector<int32_t> ids;
    for (const CorrelateRule_t& rule : rules) ids.push_back(rule.ruleId.getRuleID());
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 5, 7})) << "other modes append the chosen rules in list order";

    // Mode 1 replaces the list on success, so an unknown package must be noticed before the list
    // is cleared.
    for (uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        rules.assign(1, kept);
        EXPECT_EQ(Task().getInnerCorRules(999, mode, {5}, rules), FM_FAIL);
        EXPECT_EQ(rules.size(), 1u) << "unknown package leaves the list";
    }
}

TEST_F(InnerRulesTest, KeyedQueryKeepsTheFirstRulePerKey) {
    InnerCorRuleAttr_t first = InnerRule(5, 100, 1);
    InnerCorRuleAttr_t second = InnerRule(9, 200, 1);
    // Two rules in different packages now share key5. Of three rules two keys remain, key5 and
    // key6, and rule 5 of package 100 wins over rule 9 of package 200.
    second.ruleKey = first.ruleKey;
    Seed({first, second, InnerRule(6, 100, 0)});
    std::map<std::string, CorrelateRule_t> rules;
    ASSERT_EQ(Task().getInnerCorRules(rules), FM_OK);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules["key5"].ruleId.getRuleID(), 5);
}

TEST_F(InnerRulesTest, UnknownIdsAnswerNothing) {
    Seed({InnerRule(5, 100, 1)});
    std::string name = "kept";
    Task().getNameById(404, name);
    EXPECT_EQ(name, "kept");
    EXPECT_FALSE(Task().IsExistInterCorRule(404));
    EXPECT_FALSE(Task().IsActiveInterCorRule(404));
    EXPECT_FALSE(Task().IsExistInterCorRule(100)) << "the package has no row of its own";
}

// ---- bit helpers ----

struct ExpressionCase {
    const char* name;
    int32_t value;
    SAClient_t db;
    int32_t bit;
    std::string expression;
    long before;  // SQLite forms: `active` before and after the expression runs
    long after;
};

class FlagExpressionTest : public InnerRulesTest, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(FlagExpressionTest, ExactTextAndOtherBitsKept) {
    const ExpressionCase& c = GetParam();
    host::CDBService::instance()->SetDBType(c.db);
    std::string expression = "stale";
    CCorrelateTask::setFlagForDBRecords(c.value, "active", c.bit, expression);
    EXPECT_EQ(expression, c.expression);
    // The seeded table is an SQLite one, and SQLite has no built-in bitand function, so the Oracle
    // forms are compared as text only.
    if (c.db == SA_Oracle_Client) return;
    InnerCorRuleAttr_t row = InnerRule(5, 100, 0);
    row.active = static_cast<int8_t>(c.before);
    Seed({row});
    FailMap_t failures;
    ASSERT_EQ(Store().updateInnerRuleIsActiveInDB(5, expression, failures), FM_OK);
    EXPECT_EQ(TableActive(5), c.after);
}

// Oracle's set form adds the bit's weight and takes it off again if the bit was already on: for
// bit 0, 6 gives 6 + 1 - 0 = 7 and 7 gives 7 + 1 - 1 = 7. The clear masks are complements: -2 has
// all bits but bit 0 and -9 all but bit 3, so 14 & -9 = 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlagExpressionTest,
    ::testing::Values(
        ExpressionCase{"SetBit0Oracle", 1, SA_Oracle_Client, 0, " (active + 1) - bitand(active, 1) ", 0, 0},
        ExpressionCase{"SetBit3Oracle", 1, SA_Oracle_Client, 3, " (active + 8) - bitand(active, 8) ", 0, 0},
        ExpressionCase{"ClearBit0Oracle", 0, SA_Oracle_Client, 0, " bitand(active, -2) ", 0, 0},
        ExpressionCase{"ClearBit3Oracle", 0, SA_Oracle_Client, 3, " bitand(active, -9) ", 0, 0},
        ExpressionCase{"SetBit0SQLite", 1, SA_SQLite_Client, 0, " active | 1 ", 6, 7},
        ExpressionCase{"SetBit3SQLite", 1, SA_SQLite_Client, 3, " active | 8 ", 6, 14},
        ExpressionCase{"ClearBit0SQLite", 0, SA_SQLite_Client, 0, " active & -2 ", 7, 6},
        ExpressionCase{"ClearBit3SQLite", 0, SA_SQLite_Client, 3, " active & -9 ", 14, 6},
        ExpressionCase{"SetBit0Twice", 1, SA_SQLite_Client, 0, " active | 1 ", 1, 1}),
    CaseName<ExpressionCase>);

TEST_F(InnerRulesTest, BitOutsideTheWordGivesNoExpression) {
    for (int32_t bit : {32, -1}) {
        std::string expression = "stale";
        CCorrelateTask::setFlagForDBRecords(1, "active", bit, expression);
        EXPECT_EQ(expression, "") << bit;
    }
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::setFlagForDBRecords, bit 32 out of range"));
    std::string top;
    // Bit 31 is the sign bit: the mask that clears it is the largest positive 32-bit number,
    // whereas the masks for lower bits are negative.
    CCorrelateTask::setFlagForDBRecords(0, "active", 31, top);
    EXPECT_EQ(top, " active & 2147483647 ");
}

TEST_F(InnerRulesTest, FlagByteBitsChangeOneAtATime) {
    int8_t flags = 3;
    CCorrelateTask::setFlagForActive(flags, 0, 0);
    EXPECT_EQ(flags, 2);
    CCorrelateTask::setFlagForActive(flags, 0, 1);
    EXPECT_EQ(flags, 3);
    int8_t high = -128;  // bit 7 only
    CCorrelateTask::setFlagForActive(high, 0, 1);
    // As bit patterns, 1000 0000 becomes 1000 0001, which is -127 in a signed byte; clearing bit 7
    // then leaves 1. The sign bit is treated like the others.
    EXPECT_EQ(high, -127);
    CCorrelateTask::setFlagForActive(high, 7, 0);
    EXPECT_EQ(high, 1);
}

// ---- threads ----

TEST_F(InnerRulesTest, QueriesSeeAReloadedPackageWholeOrNotAtAll) {
    constexpr int kPackages = 12;
    constexpr int kRulesPerPackage = 6;
    Task();
    std::list<InnerCorRuleAttr_t> rows;
    for (int p = 0; p < kPackages; ++p) {
        const int32_t packageId = 1000 + p * 100;
        rows.push_back(PackageRow(packageId));
        for (int r = 1; r <= kRulesPerPackage; ++r) rows.push_back(InnerRule(packageId + r, packageId, 1));
    }
    Seed(rows);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> seenWhole{0};
    // Both threads count down and then wait, so neither starts its loop before the other is
    // running.
    Latch started(2);
    AsyncCall reloader([&] {
        started.CountDown();
        started.Wait();
        for (int p = 0; p < kPackages; ++p) {
            const int32_t packageId = 1000 + p * 100;
            std::list<int32_t> ids{packageId};
            for (int r = 1; r <= kRulesPerPackage; ++r) ids.push_back(packageId + r);
            std::list<std::string> failedKeys;
            // EXPECT and not ASSERT: a fatal failure returns from the lambda, so done would stay
            // false and the querier would never end.
            EXPECT_EQ(Task().reloadInnerCorRule(ids, failedKeys), FM_OK);
        }
        done = true;
    });
    AsyncCall querier([&] {
        started.CountDown();
        started.Wait();
        while (!done) {
            for (int p = 0; p < kPackages; ++p) {
                std::list<CorrelateRule_t> rules;
                // There are two valid answers: FM_OK with all six rules, or FM_FAIL with the list
                // still empty because the package is not loaded yet. Another combination means
                // that a half-loaded package was visible.
                const int32_t result = Task().getInnerCorRules(1000 + p * 100, 1, {}, rules);
                if (result == FM_OK && rules.size() == kRulesPerPackage)
                    ++seenWhole;
                else if (result != FM_FAIL || !rules.empty())
                    ++torn;
                std::map<std::string, CorrelateRule_t> all;
                Task().getInnerCorRules(all);
                // Keys are distinct here, so the map size must be a multiple of 6, such as 0, 6 or
                // 72. A size of 8 would mean that a package was seen with two of its rules.
                if (all.size() % kRulesPerPackage != 0) ++torn;
            }
        }
    });
    ASSERT_TRUE(reloader.Wait()) << "reloads blocked";
    ASSERT_TRUE(querier.Wait()) << "queries blocked";
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(PackageIds(1000 + (kPackages - 1) * 100).size(), static_cast<size_t>(kRulesPerPackage));
    EXPECT_EQ(InnerRuleMessages(), static_cast<size_t>(kPackages));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
