#include "common/id_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>

#include "support/host_fixture.h"

namespace Norvfm {
namespace {

class IdListTest : public test::HostTest {};

constexpr long kMin = std::numeric_limits<int32_t>::min();
constexpr long kMax = std::numeric_limits<int32_t>::max();

TEST_F(IdListTest, IdsThatFitAreKeptInTheirOrder) {
    EXPECT_EQ(ToIdList({7, kMax, 0, kMin, -1, 7}, "CAlmOperateTask::clearAlarm"),
              (std::list<int32_t>{7, static_cast<int32_t>(kMax), 0, static_cast<int32_t>(kMin), -1, 7}));
    EXPECT_TRUE(ToIdList({}, "CAlmOperateTask::clearAlarm").empty());
    EXPECT_TRUE(TraceClient::Records().empty());
}

TEST_F(IdListTest, IdsBeyondThirtyTwoBitsAreRefusedWithATrace) {
    // Cast down, 2^32 + 5 would be the id 5 of another alarm.
    const long wraps = (1L << 32) + 5;
    EXPECT_EQ(ToIdList({1, wraps, kMax + 1, 2, kMin - 1}, "CAlmOperateTask::clearAlarm"),
              (std::list<int32_t>{1, 2}));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::clearAlarm, id 4294967301 out of range, refused!"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::clearAlarm, id 2147483648 out of range, refused!"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::clearAlarm, id -2147483649 out of range, refused!"));
    EXPECT_EQ(TraceCount(TRACE_ERROR, "out of range, refused!"), 3u);
}

}  // namespace
}  // namespace Norvfm
