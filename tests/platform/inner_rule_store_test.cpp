// The host pieces under the inner correlation rules: number lists, the rows' alarm pairs, the
// ids table of an "in" condition, and the rule store's reads and updates of "tbl_inner_corRule".
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fm_common/string_list.h"
#include "fm_common/temp_table_guard.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fmdb_common/db_maintain.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/db_faults.h"
#include "support/host_fixture.h"
#include "support/inner_rows.h"
#include "support/temp_db.h"

namespace Norvfm {
namespace test {
namespace {

// The reader takes columns by position, so this order must match it; swapping two names here would
// put values into the wrong fields without any SQL error. There is no "order by", so callers get
// the rows in whatever order the table yields, and can append a "where" clause.
const char* const kSelectAll =
    "select ruleId, packageId, name, ruleKey, ruleContent, corAlarms, type, rulePeriod, active, item1 from "
    "tbl_inner_corRule";

// ---- number lists and alarm pairs ----

struct ListCase {
    const char* name;
    std::string text;
    std::vector<int32_t> numbers;
    bool warned;
};

class StringListTest : public HostTest, public ::testing::WithParamInterface<ListCase> {};

// The output is copied into a vector so that it can be compared with the expected numbers, order
// and repeats included: "5,1,5,2" keeps both fives. The trace check runs for the good cases too,
// so a warning on valid text fails as well.
TEST_P(StringListTest, SplitsWholeNumbersOnly) {
    const ListCase& c = GetParam();
    std::list<int32_t> out;
    String2List(c.text, out);
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.end()), c.numbers);
    EXPECT_EQ(Traced(TRACE_WARNING, "String2List, not a number list"), c.warned);
}

// One bad token empties the whole result: "5,x" gives no numbers, not a lone 5. Empty text is a
// valid list of nothing and raises no warning, while an empty token between commas or after the
// last one is an error. 2147483648 is one above INT32_MAX and is refused rather than wrapped to a
// negative number.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringListTest,
    ::testing::Values(ListCase{"FourNumbers", "5,1,5,2", {5, 1, 5, 2}, false},
                      ListCase{"BlanksAndSigns", " 7 , -3 ,+4", {7, -3, 4}, false},
                      ListCase{"Empty", "", {}, false}, ListCase{"NotANumber", "5,x", {}, true},
                      ListCase{"EmptyToken", "5,,1", {}, true}, ListCase{"TrailingComma", "5,1,", {}, true},
                      ListCase{"PartNumber", "5,1a", {}, true},
                      ListCase{"Int32Limits", "-2147483648,2147483647", {INT32_MIN, INT32_MAX}, false},
                      ListCase{"BeyondInt32", "5,2147483648", {}, true}),
    CaseName<ListCase>);

struct PairCase {
    const char* name;
    std::string corAlarms;
    std::vector<std::pair<int32_t, int32_t>> pairs;
};

class CorAlarmsTest : public HostTest, public ::testing::WithParamInterface<PairCase> {};

// Numbers are taken two at a time, group first and alarm second, so "5,1,5,2" becomes (5,1) and
// (5,2) in that order.
TEST_P(CorAlarmsTest, PairsInOrder) {
    const PairCase& c = GetParam();
    InnerCorRuleAttr_t row = InnerRule(1, 100, 1, c.corAlarms);
    row.alarmInfos.push_back(AlarmInfo_t{9, 9});  // replaced, never kept
    row.parseCorAlarms();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const AlarmInfo_t& alarm : row.alarmInfos) pairs.emplace_back(alarm.GroupID, alarm.AlarmID);
    EXPECT_EQ(pairs, c.pairs);
}

// A row is read whole or not at all. "5,1,5" has a complete first pair, yet gives none because the
// last group has no alarm; in "5,x,5,2" the good pair at the end is dropped along with the bad
// one.
INSTANTIATE_TEST_SUITE_P(Cases, CorAlarmsTest,
                         ::testing::Values(PairCase{"TwoPairs", "5,1,5,2", {{5, 1}, {5, 2}}},
                                           PairCase{"OddCount", "5,1,5", {}}, PairCase{"Empty", "", {}},
                                           PairCase{"Corrupt", "5,x,5,2", {}}),
                         CaseName<PairCase>);

// ---- database ----

class InnerRuleStoreTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        m_db = std::make_unique<TempDatabase>();
    }
    // The base class tears down first and the database object goes last, so whatever the base
    // still does at the end finds the temporary database in place.
    void TearDown() override {
        HostTest::TearDown();
        m_db.reset();
    }
    static CCorRuleLog& Store() { return *CCorRuleLog::instance(); }
    // ASSERT_EQ works only in a function returning void, and on failure it leaves just this
    // helper: the test that called it carries on with the failure recorded.
    void Seed(const std::list<InnerCorRuleAttr_t>& rows) { ASSERT_EQ(Store().SeedInnerRows(rows), FM_OK); }
    long Active(int32_t id) {
        return m_db->QueryLong("select active from tbl_inner_corRule where ruleId = " + std::to_string(id));
    }
    // The argument is a LIKE pattern, so it takes an exact name or one with a "%" wildcard. An
    // underscore also matches any single character.
    long Tables(const std::string& like) {
        return m_db->QueryLong("select count(*) from sqlite_master where type = 'table' and name like '" +
                               like + "'");
    }

    // Held by pointer so that SetUp and TearDown choose the moment of creation and deletion,
    // instead of the fixture's constructor and destructor.
    std::unique_ptr<TempDatabase> m_db;
};

// The integer columns carry different values (7, 100, 60, 3), so two of them read in swapped
// positions would show up. The quote and the semicolon in the name must come back unchanged, which
// fails if text is pasted into the insert statement unescaped.
TEST_F(InnerRuleStoreTest, ReadsEveryColumnByPosition) {
    InnerCorRuleAttr_t rule = InnerRule(7, 100, 3, "5,1,5,2");
    rule.name = "it's; a name";
    Seed({PackageRow(100), rule});
    std::list<InnerCorRuleAttr_t> rows;
    ASSERT_EQ(Store().loadInnerCorRuleFromDB(kSelectAll, rows), FM_OK);
    ASSERT_EQ(rows.size(), 2u);
    // Rows come in the table's order (by id): the rule, then the package.
    const InnerCorRuleAttr_t& read = rows.front();
    EXPECT_EQ(read.ruleId, 7);
    EXPECT_EQ(read.packageId, 100);
    EXPECT_EQ(read.name, rule.name);
    EXPECT_EQ(read.ruleKey, "key7");
    EXPECT_EQ(read.ruleContent, "content7");
    EXPECT_EQ(read.corAlarms, "5,1,5,2");
    EXPECT_EQ(read.type, INNER_ROW_RULE);
    EXPECT_EQ(read.rulePeriod, 60);
    EXPECT_EQ(read.active, 3);
    EXPECT_EQ(read.item1, "i7");
    EXPECT_EQ(rows.back().type, 1);
}

// Rows are handed over as they are fetched, so after FM_FAIL the list can hold a partial result:
// rows 1 and 2 here. A caller must look at the return code and not at whether the list is empty.
// The "order by" makes sure that the failing row comes third.
TEST_F(InnerRuleStoreTest, ReadFailingHalfWayKeepsTheRowsBefore) {
    Seed({InnerRule(1, 100, 1), InnerRule(2, 100, 1), InnerRule(3, 100, 1)});
    // abs() of the smallest integer overflows when the third row is computed.
    const std::string select =
        "select ruleId, packageId, name, ruleKey, ruleContent, corAlarms, type, rulePeriod, "
        "case when ruleId = 3 then abs(-9223372036854775807 - 1) else active end, item1 from "
        "tbl_inner_corRule "
        "order by ruleId";
    std::list<InnerCorRuleAttr_t> rows;
    EXPECT_EQ(Store().loadInnerCorRuleFromDB(select, rows), FM_FAIL);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorRuleLog::loadInnerCorRuleFromDB, database error"));
}

// The setting is removed before the store is first used, because no connection has been opened up
// to then. The update also files the rule id in the failure map, under the same code that it
// returns.
TEST_F(InnerRuleStoreTest, NoDatabaseFileGivesNoConnection) {
    CCentralCfg::instance()->RemoveParamValue(FMDB_SETTING_PATH, FMDB_SETTING_FILE);
    std::list<InnerCorRuleAttr_t> rows;
    EXPECT_EQ(Store().loadInnerCorRuleFromDB(kSelectAll, rows), FM_DB_CONNECT_FAIL);
    FailMap_t failures;
    EXPECT_EQ(Store().updateInnerRuleIsActiveInDB(1, " active | 1 ", failures), FM_DB_CONNECT_FAIL);
    EXPECT_EQ(failures[FM_DB_CONNECT_FAIL], std::list<int32_t>{1});
}

// The second argument is the SQL expression assigned to "active", so it can refer to the old
// value. -2 has every bit set but the lowest: 1 & -2 is 0, which switches off bit 0 and leaves any
// higher bits alone. Row 2 staying at 1 shows that the update is limited to the given id.
TEST_F(InnerRuleStoreTest, UpdateSetsTheExpressionOnOneRow) {
    Seed({InnerRule(1, 100, 1), InnerRule(2, 100, 1)});
    FailMap_t failures;
    EXPECT_EQ(Store().updateInnerRuleIsActiveInDB(1, " active & -2 ", failures), FM_OK);
    EXPECT_EQ(Active(1), 0);
    EXPECT_EQ(Active(2), 1);
    // A row already at the value still counts as found.
    EXPECT_EQ(Store().updateInnerRuleIsActiveInDB(1, " active & -2 ", failures), FM_OK);
    EXPECT_TRUE(failures.empty());
}

// An update that matches no row is told apart from one that the database refuses. The trigger
// fires per row, so it has to meet an existing row, here 1, to raise its error. Both calls share
// one map, which keeps the earlier entry: 9 under FM_ID_NOT_EXIST, then 1 under FM_FAIL.
TEST_F(InnerRuleStoreTest, UpdateOfAMissingRowOrARefusingTableFails) {
    Seed({InnerRule(1, 100, 1)});
    FailMap_t failures;
    EXPECT_EQ(Store().updateInnerRuleIsActiveInDB(9, " active & -2 ", failures), FM_ID_NOT_EXIST);
    m_db->Exec(
        "create trigger refuse before update on tbl_inner_corRule begin select raise(abort, 'no'); end");
    EXPECT_EQ(Store().updateInnerRuleIsActiveInDB(1, " active & -2 ", failures), FM_FAIL);
    EXPECT_EQ(Active(1), 1);
    EXPECT_EQ(failures[FM_ID_NOT_EXIST], std::list<int32_t>{9});
    EXPECT_EQ(failures[FM_FAIL], std::list<int32_t>{1});
}

// The ids go into a table and the condition is a subselect on it, so the query has to run while
// the guard is alive. Of {3, 1, 99}, 99 matches no rule and simply adds nothing; rule 4 was not
// asked for and must not appear.
TEST_F(InnerRuleStoreTest, InConditionSelectsExactlyTheIdsUntilTheGuardEnds) {
    Seed({InnerRule(1, 100, 1), InnerRule(2, 100, 1), InnerRule(3, 100, 1), InnerRule(4, 100, 1)});
    // Declared outside the block so that the name is still known once the guard is gone.
    std::string table;
    {
        CTempTableGuard guard("");
        std::string condition;
        ASSERT_TRUE(guard.getSqlInCond({3, 1, 99}, condition));
        table = guard.tableName();
        EXPECT_EQ(condition, "(select id from " + table + ")");
        std::list<InnerCorRuleAttr_t> rows;
        ASSERT_EQ(
            Store().loadInnerCorRuleFromDB(std::string(kSelectAll) + " where  ruleId in " + condition, rows),
            FM_OK);
        std::set<int32_t> ids;
        for (const InnerCorRuleAttr_t& row : rows) ids.insert(row.ruleId);
        EXPECT_EQ(ids, (std::set<int32_t>{1, 3}));
        // Being listed in sqlite_master makes this an ordinary table; SQLite lists its own
        // temporary tables in sqlite_temp_master. It would therefore stay in the file if the guard
        // did not drop it.
        EXPECT_EQ(Tables(table), 1);
    }
    EXPECT_EQ(Tables(table), 0) << "dropped with the guard";
}

// No ids, a name that would smuggle in a second statement, and a missing database are each refused
// with false. The output string keeps its old content, so a caller that ignores the result would
// run its query with a stale condition.
TEST_F(InnerRuleStoreTest, InConditionRefusesWhatItCannotBuild) {
    std::string condition = "kept";
    EXPECT_FALSE(CTempTableGuard("").getSqlInCond({}, condition));
    EXPECT_FALSE(CTempTableGuard("t; drop table x").getSqlInCond({1}, condition));
    EXPECT_EQ(condition, "kept");
    CCentralCfg::instance()->RemoveParamValue(FMDB_SETTING_PATH, FMDB_SETTING_FILE);
    EXPECT_FALSE(CTempTableGuard("").getSqlInCond({1}, condition));
    EXPECT_EQ(condition, "kept");
}

// ---- database faults ----

struct DBFaultCase {
    const char* name;
    // A factory instead of a ready object: gtest copies the parameter values, which a unique_ptr
    // does not allow, and each test gets a fresh service.
    std::function<std::unique_ptr<host::CDBService>()> make;
};

class InnerRuleStoreFaultTest : public InnerRuleStoreTest,
                                public ::testing::WithParamInterface<DBFaultCase> {};

// The different causes end in one code, so callers cannot tell them apart by the result. The
// faulty service is installed before the store is first called, and each output is checked to be
// either untouched or filled with the failed id.
TEST_P(InnerRuleStoreFaultTest, NoUsableConnectionGivesConnectFailure) {
    host::CDBService::Install(GetParam().make());
    std::list<InnerCorRuleAttr_t> rows;
    EXPECT_EQ(Store().loadInnerCorRuleFromDB(kSelectAll, rows), FM_DB_CONNECT_FAIL);
    EXPECT_TRUE(rows.empty());
    FailMap_t failures;
    EXPECT_EQ(Store().updateInnerRuleIsActiveInDB(5, " active | 1 ", failures), FM_DB_CONNECT_FAIL);
    EXPECT_EQ(failures[FM_DB_CONNECT_FAIL], std::list<int32_t>{5});
    std::string condition = "kept";
    EXPECT_FALSE(CTempTableGuard("").getSqlInCond({1, 2}, condition));
    EXPECT_EQ(condition, "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InnerRuleStoreFaultTest,
    ::testing::Values(
        DBFaultCase{"InitFails", [] { return std::make_unique<FailingInitDBService>(); }},
        DBFaultCase{"NoConnection",
                    [] { return std::make_unique<FaultyPoolDBService>(PoolFault::NoConnection); }},
        DBFaultCase{"Disconnected",
                    [] { return std::make_unique<FaultyPoolDBService>(PoolFault::Disconnected); }}),
    CaseName<DBFaultCase>);

// A failed commit is FM_FAIL, not a connection failure, since the connection itself was usable.
// SQLite treats "create table" as part of the transaction, so the ids table vanishes with its
// rows. The rule table can still be counted, so its own creation was not undone.
TEST_F(InnerRuleStoreTest, FailedCommitKeepsNothing) {
    host::CDBService::Install(std::make_unique<FaultyPoolDBService>(PoolFault::CommitFails));
    EXPECT_EQ(Store().SeedInnerRows({InnerRule(1, 100, 1)}), FM_FAIL);
    std::string condition = "kept";
    EXPECT_FALSE(CTempTableGuard("").getSqlInCond({1, 2}, condition));
    EXPECT_EQ(m_db->QueryLong("select count(*) from tbl_inner_corRule"), 0);
    EXPECT_EQ(Tables("tmp_in_cond_%"), 0) << "the ids table went with the rolled-back transaction";
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
