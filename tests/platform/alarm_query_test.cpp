/*
 * Checks the index queries of the current-alarm store and the event log: which rows a condition
 * selects, the order of the csns and what a scripted reply does. Rows are put in first, then a
 * condition is passed with a deque that the query fills. The deque is replaced rather than
 * extended, and it comes back empty when a query reports an error.
 */
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

class AlarmQueryTest : public HostTest {
  protected:
    // Gives csn and log id the same number, so an expected list reads the same whichever of the
    // two the store goes by.
    static AlmPtr Row(int32_t csn, const std::string& ne, int8_t level) {
        AlmPtr alarm(new AlmRecord_t);
        alarm->csn = alarm->logId = csn;
        alarm->nefdn = ne;
        alarm->level = level;
        return alarm;
    }
    // Terms are joined by "and", so a row must meet each of them. An empty list selects every row.
    static TargetConditionCode On(std::vector<TargetConditionCode::Term> terms) {
        TargetConditionCode condition;
        condition.terms = std::move(terms);
        return condition;
    }
    const std::vector<FieldSortItem_t> m_ascending{{1, 1}};
};

TEST_F(AlarmQueryTest, CurrentAlarmsByEveryTermInAscendingCsns) {
    // Gives 7 and 3 on NE 1001 at level 3, 5 on NE 1001 at level 2, and 4 on NE 1002 at level 3.
    // The NE term alone leaves 3, 5 and 7, and adding level 3 drops 5.
    for (int32_t csn : {7, 3, 5, 4})
        CurAlmMgr::instance()->AddAlarm(Row(csn, csn == 4 ? "1002" : "1001", csn == 5 ? 2 : 3));
    // The 99 matches no row, so it would show up in the answer if the query appended to the deque.
    std::deque<int32_t> csns = {99};
    EXPECT_EQ(CurAlmMgr::instance()->queryAlarmIndex(On({{TargetConditionCode::FIELD_NE, "1001"}}),
                                                     m_ascending, 0, csns),
              FM_OK);
    EXPECT_EQ(csns, (std::deque<int32_t>{3, 5, 7}));
    EXPECT_EQ(CurAlmMgr::instance()->queryAlarmIndex(
                  On({{TargetConditionCode::FIELD_NE, "1001"}, {TargetConditionCode::FIELD_LEVEL, "3"}}),
                  m_ascending, 0, csns),
              FM_OK);
    EXPECT_EQ(csns, (std::deque<int32_t>{3, 7}));
    // Without a sort the csns still come in ascending order.
    EXPECT_EQ(CurAlmMgr::instance()->queryAlarmIndex(On({}), {}, 0, csns), FM_OK);
    EXPECT_EQ(csns, (std::deque<int32_t>{3, 4, 5, 7}));
    // An unknown field is not an error: the result is FM_OK with no rows, unlike the refused sort
    // below.
    EXPECT_EQ(CurAlmMgr::instance()->queryAlarmIndex(On({{77, "1001"}}), m_ascending, 0, csns), FM_OK);
    EXPECT_TRUE(csns.empty()) << "a field the store does not know matches nothing";
    EXPECT_EQ(CurAlmMgr::instance()->queryAlarmIndex(On({}), {{1, 2}}, 0, csns), FM_PARA_ERROR);
    EXPECT_TRUE(csns.empty());
}

TEST_F(AlarmQueryTest, EventLogRowsOfOneCsnCountOnce) {
    CEventLogMgr::instance()->AddRow(Row(4, "1001", 3));
    CEventLogMgr::instance()->AddRow(Row(2, "1001", 3));
    // A second row of csn 4, which the answer must not repeat. Csn 3 lies on another NE and is
    // left out, which leaves 2 and 4.
    CEventLogMgr::instance()->AddRow(Row(4, "1001", 3));
    CEventLogMgr::instance()->AddRow(Row(3, "1002", 3));
    std::deque<int32_t> csns;
    EXPECT_EQ(CEventLogMgr::instance()->queryIndex(m_ascending, On({{TargetConditionCode::FIELD_NE, "1001"}}),
                                                   0, csns, nullptr),
              FM_OK);
    EXPECT_EQ(csns, (std::deque<int32_t>{2, 4}));
}

TEST_F(AlarmQueryTest, ScriptedRepliesFailOrThrow) {
    CurAlmMgr::instance()->AddAlarm(Row(1, "1001", 3));
    CEventLogMgr::instance()->AddRow(Row(1, "1001", 3));
    std::deque<int32_t> csns = {99};
    CurAlmMgr::instance()->ScriptQuery(FM_DB_CONNECT_FAIL);
    EXPECT_EQ(CurAlmMgr::instance()->queryAlarmIndex(On({}), m_ascending, 0, csns), FM_DB_CONNECT_FAIL);
    EXPECT_TRUE(csns.empty());
    // The second argument makes the query throw instead of returning the scripted code.
    CEventLogMgr::instance()->ScriptQuery(FM_OK, true);
    EXPECT_THROW(CEventLogMgr::instance()->queryIndex(m_ascending, On({}), 0, csns, nullptr),
                 std::runtime_error);
    // Scripting FM_OK brings back the answer from the stored rows, so alarm 1 is found again.
    CurAlmMgr::instance()->ScriptQuery(FM_OK);
    EXPECT_EQ(CurAlmMgr::instance()->queryAlarmIndex(On({}), m_ascending, 0, csns), FM_OK);
    EXPECT_EQ(csns, std::deque<int32_t>{1});
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
