/*
 * Checks the host services that other tests lean on: the trace sink, the bounded log, named
 * counters, flag bits, central configuration and the replaceable service flag. Much of this state
 * is static or sits behind singletons, so tests that change a switch or level put it back, and the
 * last test shows that one reset call returns services to their defaults. The bounded log is
 * tested apart from the fixture, with a table of cases.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bounded_log.h"
#include "common_log/trace_client.h"
#include "fm_common/central_cfg.h"
#include "fm_common/fm_counter.h"
#include "fm_common/param_flag.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/result_codes.h"
#include "host_service.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace {

class HostServicesTest : public test::HostTest {};

TEST_F(HostServicesTest, TraceSinkKeepsLevelsAndText) {
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_WARNING, "CAlmRecTask::Init, size: %d", 5000);
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS, "%s, done", "CAlmRecTask::Init");
    EXPECT_TRUE(TraceClient::Contains(TRACE_WARNING, "CAlmRecTask::Init, size: 5000"));
    EXPECT_FALSE(TraceClient::Contains(TRACE_ERROR, "CAlmRecTask::Init"));
    // Level 0 works as a wildcard in Count and Contains, so the warning and the progress record
    // are both counted.
    EXPECT_EQ(TraceClient::Count(0, "CAlmRecTask::Init"), 2u);
    const auto records = TraceClient::Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].module, FM_TRACE_MODULE);
    EXPECT_EQ(records[1].level, TRACE_PROGRESS);
}

TEST_F(HostServicesTest, TraceSinkIsBoundedAndFormatsLongTexts) {
    // Five records go into room for three, so records 0 and 1 are dropped and the oldest one left
    // is record 2.
    TraceClient::SetSinkCapacity(3);
    for (int i = 0; i < 5; ++i) TraceClient::Trace(FM_TRACE_MODULE, TRACE_DETAIL, "record %d", i);
    const auto records = TraceClient::Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.front().text, "record 2");
    TraceClient::SetSinkCapacity(20000);
    // The formatted text is 3001 characters long and must come back whole, so the sink may not cut
    // texts at a smaller fixed buffer.
    const std::string longText(3000, 'x');
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_DETAIL, "%s!", longText.c_str());
    EXPECT_EQ(TraceClient::Records().back().text, longText + "!");
}

TEST_F(HostServicesTest, TraceSinkLevelKeepsOnlyThatLevelAndAbove) {
    // The sink level is static; the destructor puts it back to 0 on every way out of the test, so
    // later tests do not lose their low-level records.
    struct Restore {
        ~Restore() { TraceClient::SetSinkLevel(0); }
    } restore;
    TraceClient::SetSinkLevel(TRACE_WARNING);
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS, "pass of %d", 1);
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_WARNING, "pass of %d", 2);
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "pass of %d", 3);
    // The progress record lies below the warning threshold, which leaves the texts ending in 2 and
    // 3.
    EXPECT_EQ(TraceClient::Count(0, "pass of"), 2u);
    EXPECT_FALSE(TraceClient::Contains(0, "pass of 1"));
    TraceClient::SetSinkLevel(0);
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_DETAIL, "pass of %d", 4);
    EXPECT_TRUE(TraceClient::Contains(TRACE_DETAIL, "pass of 4"));
}

// The stand-ins' logs count every entry and keep the newest up to their capacity, whether entries
// come one by one, in ranges shorter than the capacity or in ranges longer than it.
struct BoundedLogCase {
    const char* name;
    std::vector<int> chunks;  // sizes of the ranges added in turn (-1: one entry through Add)
    std::vector<int> kept;    // the entries kept, oldest first
};

class BoundedLogTest : public ::testing::TestWithParam<BoundedLogCase> {};

TEST_P(BoundedLogTest, CountsAllAndKeepsTheNewest) {
    const BoundedLogCase& c = GetParam();
    // All cases assume this capacity of 4; changing it means recalculating every kept list in the
    // table.
    host::BoundedLog<int> log(4);
    int next = 0;
    uint64_t total = 0;
    // Entries are numbered from 1 in the order they are added, so the kept list shows directly
    // which ones were dropped.
    for (int chunk : c.chunks) {
        if (chunk < 0) {
            log.Add(++next);
            ++total;
            continue;
        }
        std::list<int> entries;
        for (int i = 0; i < chunk; ++i) entries.push_back(++next);
        // Odd sizes take the container overload and even sizes, including 0, the iterator
        // overload, so the table covers both. A std::list offers no random access, so neither path
        // may depend on it.
        if (chunk % 2)
            log.AddAll(entries);
        else
            log.AddRange(entries.begin(), entries.end());
        total += static_cast<uint64_t>(chunk);
    }
    EXPECT_EQ(log.Total(), total);
    EXPECT_EQ(log.Recent(), c.kept);
}

// In RangeOverflowsTheKept, two ranges of 3 add 1 to 6; the total is 6 and the last four, 3 to 6,
// remain. In RangeLongerThanTheCapacity, the range of 7 adds 3 to 9 and by itself pushes out
// everything held before. The names become part of the test names, where googletest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BoundedLogTest,
                         ::testing::Values(BoundedLogCase{"FewerThanTheCapacity", {-1, 2}, {1, 2, 3}},
                                           BoundedLogCase{
                                               "OneByOnePastTheCapacity", {-1, -1, -1, -1, -1}, {2, 3, 4, 5}},
                                           BoundedLogCase{"RangeOverflowsTheKept", {3, 3}, {3, 4, 5, 6}},
                                           BoundedLogCase{"RangeOfTheCapacity", {1, 4}, {2, 3, 4, 5}},
                                           BoundedLogCase{"RangeLongerThanTheCapacity", {2, 7}, {6, 7, 8, 9}},
                                           BoundedLogCase{"EmptyRange", {-1, 0, 2}, {1, 2, 3}}),
                         test::CaseName<BoundedLogCase>);

TEST_F(HostServicesTest, FunctionTraceScopesOnlyWhenSwitchedOn) {
    { FuncTraceWrapper scope("CAlmRecTask::ProcessTask"); }
    EXPECT_FALSE(TraceClient::Contains(0, "CAlmRecTask::ProcessTask"));
    // The enter record is written on construction and the leave record on destruction, so the
    // scope in braces has to end before the switch is turned off again.
    TraceClient::SetFunctionTrace(true);
    { FuncTraceWrapper scope("CAlmRecTask::ProcessTask"); }
    TraceClient::SetFunctionTrace(false);
    EXPECT_TRUE(TraceClient::Contains(TRACE_DETAIL, "CAlmRecTask::ProcessTask enter"));
    EXPECT_TRUE(TraceClient::Contains(TRACE_DETAIL, "CAlmRecTask::ProcessTask leave"));
}

TEST_F(HostServicesTest, NamedCountersCountTheLiveCallsUnderAName) {
    const std::string name = "HostServicesTest::Counter";
    {
        // Counts are shared by name across objects, and addCount returns the new total for the
        // name. Each object gives back what it added when it is destroyed.
        CFMCounter first(name, 0);
        EXPECT_EQ(first.addCount(1), 1);
        {
            CFMCounter second(name, 0);
            EXPECT_EQ(second.addCount(1), 2);
            CFMCounter other("HostServicesTest::Other", 0);
            EXPECT_EQ(other.addCount(1), 1);
        }
        EXPECT_EQ(CFMCounter::Total(name), 1);  // the second gave its count back
        // The first counter still holds 1 after the second is gone, so adding 2 gives 3; its
        // destructor then takes off all 3.
        EXPECT_EQ(first.addCount(2), 3);
    }
    EXPECT_EQ(CFMCounter::Total(name), 0);
}

TEST_F(HostServicesTest, ParamFlagBits) {
    struct Case {
        uint32_t word;
        int bit;
        int value;
        uint32_t after;
    };
    // In 0x1C0 bits 6, 7 and 8 are set; clearing bit 7 takes away 0x80 and leaves 0x140. Bit 32
    // lies outside the word and must leave it unchanged, since shifting a 32-bit value by 32 is
    // undefined in C++.
    const Case cases[] = {
        {0u, 0, 1, 1u},         {1u, 0, 0, 0u},         {0u, 8, 1, 0x100u},
        {0x1C0u, 7, 0, 0x140u}, {0x140u, 7, 1, 0x1C0u}, {0xFFu, 31, 1, 0x800000FFu},
        {5u, 32, 1, 5u},
    };
    for (const Case& c : cases) {
        uint32_t word = c.word;
        setParamFlag(word, c.bit, c.value);
        EXPECT_EQ(word, c.after) << "bit " << c.bit;
        if (c.bit < 32) {
            EXPECT_EQ(getParamFlag(word, c.bit), c.value);
        }
    }
    // Signed words are accepted too: 3 has bits 0 and 1 set, and clearing bit 0 leaves 2.
    int32_t flags = 3;
    setParamFlag(flags, 0, 0);
    EXPECT_EQ(flags, 2);
    // A negative bit number reads as 0 instead of being used as a shift count.
    EXPECT_EQ(getParamFlag(2u, -1), 0);
}

TEST_F(HostServicesTest, CentralConfigByPathAndKey) {
    std::string value = "unchanged";
    // A missing parameter is reported by the return code alone; the caller's value is left as it
    // was, so a default can be put there beforehand.
    EXPECT_EQ(CCentralCfg::instance()->GetParamValue("/norv/tazo/system", "BuffCntLimit", value), FM_FAIL);
    EXPECT_EQ(value, "unchanged");
    CCentralCfg::instance()->SetParamValue("/norv/tazo/system", "BuffCntLimit", "42");
    EXPECT_EQ(CCentralCfg::instance()->GetParamValue("/norv/tazo/system", "BuffCntLimit", value), FM_OK);
    EXPECT_EQ(value, "42");
    // The path is part of the key, so the same name under another path is not found.
    EXPECT_EQ(CCentralCfg::instance()->GetParamValue("/norv/tazo/other", "BuffCntLimit", value), FM_FAIL);
}

// A replaced service stays callable through pointers taken before; a reset gives a fresh default.
TEST_F(HostServicesTest, InstallReplacesAndResetRestoresTheDefault) {
    CFMServiceFlag* before = CFMServiceFlag::instance();
    EXPECT_EQ(before->getServiceStatus(), FM_SERVICE_RUNNING);
    // With a count of 0 the replacement reports stopping from its first status query.
    CFMServiceFlag::Install(std::make_unique<test::StopsAfter>(0));
    EXPECT_EQ(CFMServiceFlag::instance()->getServiceStatus(), FM_SERVICE_STOPPING);
    EXPECT_EQ(before->getServiceStatus(), FM_SERVICE_RUNNING) << "the replaced service is still alive";
    // Stored only to show that the reset also discards configuration values, not just the
    // installed service flag.
    CCentralCfg::instance()->SetParamValue("p", "k", "v");
    host::ResetAllServices();
    EXPECT_EQ(CFMServiceFlag::instance()->getServiceStatus(), FM_SERVICE_RUNNING);
    std::string value;
    EXPECT_EQ(CCentralCfg::instance()->GetParamValue("p", "k", value), FM_FAIL);
}

}  // namespace
}  // namespace Norvfm
