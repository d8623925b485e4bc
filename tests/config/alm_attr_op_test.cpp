/*
 * Drives CAlmAttrOP down two paths: a host operation that throws beneath it, and its life as a
 * single shared instance. In the first, a table row names the operation to fail and a lambda to
 * call; the test arms that fault, makes the call and expects FM_EXCEPTION with one error trace, so
 * the exception must be stopped inside CAlmAttrOP. The second follows the instance through
 * creation and two calls of Destroy, using enter traces to tell real construction and destruction
 * from mere calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <ostream>
#include <string>

#include "config/alm_attr_op_fixture.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"

namespace Norvfm {
namespace test {
namespace {

// The methods under test differ in their parameters, so each row wraps its call in a lambda of one
// common shape. A lambda leaves the client or the fail map unnamed when its method does not take
// it.
struct ThrowCase {
    const char* name;
    const char* throwing;  // the host operation that throws
    std::function<int(CAlmAttrOP&, const ClientOPInfo_t&, AlmFailMap_t&)> call;
    const char* trace;
};

// AttrOpTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class ThrowTest : public AttrOpTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowTest, AThrowingStoreGivesTheExceptionCodeAndTheOperationsTrace) {
    const ThrowCase& c = GetParam();
    Faults().Throw(c.throwing);
    AlmFailMap_t failMap;
    EXPECT_EQ(c.call(Op(), Client(), failMap), FM_EXCEPTION);
    // Exactly one: a missing trace and a failure reported twice both break the test.
    EXPECT_EQ(TraceCount(TRACE_ERROR, c.trace), 1u);
}

// Rows with similar names reach different operations: UpdateAlmExp ends in addOrUpdate,
// updateAlarmExp in update. GoogleTest needs the suffixes that CaseName gives to be unique within
// the suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThrowTest,
    ::testing::Values(ThrowCase{"UpdateAlmExp", "CAlarmExpOperator::addOrUpdate",
                                [](CAlmAttrOP& op, const ClientOPInfo_t& client, AlmFailMap_t&) {
                                    // The empty list still has to reach addOrUpdate: a shortcut
                                    // for empty input would return before the armed throw and fail
                                    // this row. The same holds for the add, del and update rows.
                                    return op.UpdateAlmExp(client, {});
                                },
                                "UpdateAlmExp, throw some exception!"},
                      ThrowCase{"addAlarmExp", "CAlarmExpOperator::add",
                                [](CAlmAttrOP& op, const ClientOPInfo_t& client, AlmFailMap_t& map) {
                                    return op.addAlarmExp(client, {}, map);
                                },
                                "addAlarmExp, throw some exception!"},
                      ThrowCase{"deleteAlarmExp", "CAlarmExpOperator::del",
                                [](CAlmAttrOP& op, const ClientOPInfo_t& client, AlmFailMap_t& map) {
                                    return op.deleteAlarmExp(client, {}, map);
                                },
                                "deleteAlarmExp, throw some exception!"},
                      ThrowCase{"cleanDeletedAlarmExp", "CAlarmExpOperator::cleanDeletedAlarmExp",
                                [](CAlmAttrOP& op, const ClientOPInfo_t& client, AlmFailMap_t&) {
                                    return op.cleanDeletedAlarmExp(client, 0);
                                },
                                "CAlmAttrOP::cleanDeletedAlarmExp: unknown exception caught!"},
                      ThrowCase{"updateAlarmExp", "CAlarmExpOperator::update",
                                [](CAlmAttrOP& op, const ClientOPInfo_t& client, AlmFailMap_t& map) {
                                    return op.updateAlarmExp(client, {}, map);
                                },
                                "updateAlarmExp, throw some exception!"},
                      ThrowCase{"reloadAlarmExp", "CAlarmExpOperator::reload",
                                [](CAlmAttrOP& op, const ClientOPInfo_t& client, AlmFailMap_t&) {
                                    return op.reloadAlarmExp(client, {5});
                                },
                                "CAlmAttrOP::reloadAlarmExp, throw some exception!"},
                      ThrowCase{"QueryAlmExp", "CAlarmExpQueryer::queryFromDB",
                                [](CAlmAttrOP& op, const ClientOPInfo_t&, AlmFailMap_t&) {
                                    // Only there to fill the output parameter; what it holds after
                                    // the throw is not tested.
                                    std::list<AlmExp_t> exps;
                                    return op.QueryAlmExp({kA}, exps);
                                },
                                "CAlmAttrOP::QueryAlmExp: unknown exception caught!"},
                      ThrowCase{"QueryAlmExpByTimeStamp", "CAlarmExpQueryer::queryByTimeStamp",
                                [](CAlmAttrOP& op, const ClientOPInfo_t&, AlmFailMap_t&) {
                                    std::list<AlmExp_t> exps;
                                    return op.QueryAlmExpByTimeStamp(0, exps);
                                },
                                "CAlmAttrOP::QueryAlmExpByTimeStamp: unknown exception caught!"},
                      ThrowCase{"QueryAlmKnowlg", "CAlmKnowlgLog::Query",
                                [](CAlmAttrOP& op, const ClientOPInfo_t&, AlmFailMap_t&) {
                                    std::list<AlmKnowlg_t> entries;
                                    return op.QueryAlmKnowlg({kA}, entries);
                                },
                                "QueryAlmKnowlg, throw some exception!"},
                      ThrowCase{"queryAlarmClearType", "CAlarmExpOperator::queryAlarmClearType",
                                [](CAlmAttrOP& op, const ClientOPInfo_t&, AlmFailMap_t&) {
                                    std::list<int32_t> clearTypes;
                                    return op.queryAlarmClearType({kA}, clearTypes);
                                },
                                "queryAlarmClearType, throw some exception!"},
                      ThrowCase{"UpdateAlmKnowlg", "CAlmKnowlgLog::Update",
                                [](CAlmAttrOP& op, const ClientOPInfo_t& client, AlmFailMap_t& map) {
                                    return op.UpdateAlmKnowlg(client, {{kA, "text"}}, 0, map);
                                },
                                "UpdateAlmKnowlg, throw some exception!"}),
    CaseName<ThrowCase>);

TEST_F(AttrOpTest, OneInstanceUntilDestroyed) {
    // Switched on before the first Instance() so that the constructor's enter line is there to be
    // counted.
    TraceClient::SetFunctionTrace(true);
    CAlmAttrOP* first = CAlmAttrOP::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CAlmAttrOP::Instance(), first);
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::CAlmAttrOP enter"), 1u);
    CAlmAttrOP::Destroy();
    // Read from the member directly, since Instance() could build a new object and hide whether
    // the pointer was cleared.
    EXPECT_EQ(CAlmAttrOP::m_Instance.load(), nullptr);
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::~CAlmAttrOP enter"), 1u);
    CAlmAttrOP::Destroy();
    // Destroy is entered twice but the destructor count below stays at 1, so the second call found
    // nothing to delete.
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::Destroy enter"), 2u) << "a second Destroy does nothing";
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::~CAlmAttrOP enter"), 1u);
    // The switch is static and would otherwise stay on for tests that run later in this process.
    TraceClient::SetFunctionTrace(false);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
