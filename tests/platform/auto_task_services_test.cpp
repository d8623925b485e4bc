// The stand-in's task parameter parsing, start times and text helpers, on which the auto-confirm
// tests rely.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>

#include "fm_auto_task_manager/auto_task_mgr.h"
#include "fm_common/time_format.h"
#include "fmtask/result_codes.h"
#include "globalutil/norv_global_utils.h"
#include "norvutil/norv_utils.h"
#include "support/cases.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

using Params = std::map<std::string, std::list<std::string>>;

struct ParseCase {
    const char* name;
    std::string text;
    int32_t result;
    Params params;  // what the map holds afterwards, also after a failure
};

class ParseTaskParamTest : public HostTest, public ::testing::WithParamInterface<ParseCase> {};

// The caller owns the conditions in the map, also after a failed parse, and has to give them back
// through ClearParamValuesMap. The live count proves both halves: one condition per entry after
// parsing, and none after clearing.
TEST_P(ParseTaskParamTest, GivesOneHeapConditionPerParameter) {
    const ParseCase& c = GetParam();
    QVFMAutoTaskMgr& mgr = *QVFMAutoTaskMgr::Instance();
    std::map<std::string, condition_t*> parsed;
    EXPECT_EQ(mgr.parseTaskParam(c.text, parsed), c.result);
    Params values;
    // The values are copied out because the pointers are no longer valid once the map has been
    // cleared.
    for (const auto& param : parsed) values[param.first] = param.second->values;
    EXPECT_EQ(values, c.params);
    EXPECT_EQ(mgr.LiveConditions(), static_cast<long>(parsed.size()));
    mgr.ClearParamValuesMap(parsed);
    EXPECT_TRUE(parsed.empty());
    EXPECT_EQ(mgr.LiveConditions(), 0);
}

// The text is cut at ";", each piece at its first "=", and the value at ",". So "NEFDN=NE=1" gives
// the name NEFDN and the value "NE=1", and a colon stays part of its value. A bad piece ends the
// parse but leaves the earlier parameters in the map: "A=1;A=2" keeps the first A, and "A=1;"
// fails on the empty piece after the separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTaskParamTest,
    ::testing::Values(
        ParseCase{"Empty", "", FM_OK, {}},
        ParseCase{"Two",
                  "ALARMCATEGORY=1,2;ALARMNAME=Power:Board,Fan",
                  FM_OK,
                  {{"ALARMCATEGORY", {"1", "2"}}, {"ALARMNAME", {"Power:Board", "Fan"}}}},
        ParseCase{"NoValue", "NEFDN=", FM_OK, {{"NEFDN", {}}}},
        ParseCase{"EqualsInAValue", "NEFDN=NE=1", FM_OK, {{"NEFDN", {"NE=1"}}}},
        ParseCase{"NoEquals", "ALARMCATEGORY=1;broken", FM_AUTOTASK_PARA_INVALID, {{"ALARMCATEGORY", {"1"}}}},
        ParseCase{"EmptyName", "=1", FM_AUTOTASK_PARA_INVALID, {}},
        ParseCase{"NameGivenTwice", "A=1;A=2", FM_AUTOTASK_PARA_INVALID, {{"A", {"1"}}}},
        ParseCase{"TrailingSeparator", "A=1;", FM_AUTOTASK_PARA_INVALID, {{"A", {"1"}}}}),
    CaseName<ParseCase>);

using AutoTaskServicesTest = HostTest;

TEST_F(AutoTaskServicesTest, StartTimesAreHoursAndMinutes) {
    TimerParam timer;
    EXPECT_EQ(QVFMAutoTaskMgr::Instance()->GetTimeParam("23:59", timer), FM_OK);
    EXPECT_EQ(timer.hour, 23);
    EXPECT_EQ(timer.minute, 59);
    // Beyond the ranges, the form must be exactly two digits, a colon and two digits. "+1:00" has
    // the right length but a sign in place of a digit, and "01:00 " has a blank too many.
    for (const char* bad : {"24:00", "12:60", "1:00", "01:00 ", "+1:00", "ab:cd", ""}) {
        EXPECT_EQ(QVFMAutoTaskMgr::Instance()->GetTimeParam(bad, timer), FM_AUTOTASK_PARA_INVALID) << bad;
        EXPECT_EQ(TimeFormatStringToLong(bad), 0) << bad;
    }
    EXPECT_EQ(timer.hour, 23) << "a refused time leaves the parameters";
    EXPECT_EQ(TimeFormatStringToLong("01:00"), 3600);
    // The result is in seconds since midnight, here 86340.
    EXPECT_EQ(TimeFormatStringToLong("23:59"), 23 * 3600 + 59 * 60);
}

TEST_F(AutoTaskServicesTest, NorvFormatFillsOnlyItsPlaceholderWithinTheBuffer) {
    // Filled with x and no terminator, so the strings compared below end only where NorvFormat
    // ended them.
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // The full text "12+12=%d" has eight characters. Eight bytes leave room for seven and the
    // terminator, so the d is cut off. The "%d" is copied as it stands, since only "%1" is a
    // placeholder.
    NorvGlobalUtils::NorvFormat(buffer, sizeof buffer, "%1+%1=%d", "12");
    EXPECT_STREQ(buffer, "12+12=%");
    // Three bytes hold one two-byte UTF-8 character and the terminator. With a size of two, only
    // one byte is left for text, so the character is dropped whole.
    NorvGlobalUtils::NorvFormat(buffer, 3, "\xC3\xA9\xC3\xA9", "");
    EXPECT_STREQ(buffer, "\xC3\xA9");
    NorvGlobalUtils::NorvFormat(buffer, 2, "\xC3\xA9", "");
    EXPECT_STREQ(buffer, "") << "no half character";
    NorvGlobalUtils::NorvFormat(buffer, sizeof buffer, "%1", "%1%1");
    EXPECT_STREQ(buffer, "%1%1") << "the argument is not filled again";
    buffer[0] = 'x';
    // With a size of 0 not even the terminator may be written.
    NorvGlobalUtils::NorvFormat(buffer, 0, "abc", "");
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(AutoTaskServicesTest, SplitKeepsEmptyPieces) {
    std::list<std::string> pieces{"before"};
    // Pieces are appended, so "before" stays in front. Two separators in a row and one at the end
    // each give an empty piece, yet an empty text, split below, adds none at all.
    NorvUtils::split("a::b:", ":", pieces);
    EXPECT_EQ(pieces, std::list<std::string>({"before", "a", "", "b", ""}));
    pieces.clear();
    NorvUtils::split("", ":", pieces);
    EXPECT_TRUE(pieces.empty());
    NorvUtils::split("whole", ":", pieces);
    EXPECT_EQ(pieces, std::list<std::string>({"whole"}));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
