#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "fmtask/alarm_batch.h"
#include "support/cases.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

// A record that counts its deletions.
struct Counted {
    explicit Counted(std::atomic<int>& counter) : deletions(counter) {}
    ~Counted() { ++deletions; }
    std::atomic<int>& deletions;
};
using CountedPtr = FMSmartPoint<Counted, FMSmartPointPoolLockStrategy<10>>;

TEST(AlarmHandleTest, RecordDeletedOnceWhenLastOwnerGoes) {
    std::atomic<int> deletions{0};
    auto* first = new CountedPtr(new Counted(deletions));
    EXPECT_EQ(first->useCount(), 1);
    auto* second = new CountedPtr(*first);
    EXPECT_EQ(first->useCount(), 2);
    EXPECT_EQ(first->get(), second->get());
    delete first;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(second->useCount(), 1);
    delete second;
    EXPECT_EQ(deletions, 1);
}

TEST(AlarmHandleTest, AssignmentRules) {
    std::atomic<int> deletions{0};
    CountedPtr handle(new Counted(deletions));
    CountedPtr& alias = handle;
    handle = alias;
    EXPECT_EQ(handle.useCount(), 1) << "self-assignment changes nothing";

    CountedPtr other(new Counted(deletions));
    other = handle;
    EXPECT_EQ(deletions, 1) << "the target's old record goes";
    EXPECT_EQ(handle.useCount(), 2);

    CountedPtr empty;
    other = empty;
    handle = empty;
    EXPECT_EQ(deletions, 2) << "assigning an empty handle drops the last reference";
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.useCount(), 0);
}

TEST(AlarmHandleTest, NullRecordHandleFreesOnlyItsHolder) {
    AlmPtr handle(static_cast<AlmRecord_t*>(nullptr));
    AlmPtr copy(handle);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.useCount(), 2);
    AlmPtr empty;
    AlmPtr emptyCopy(empty);
    EXPECT_EQ(emptyCopy.useCount(), 0);
}

TEST(AlarmHandleTest, LocksHandedOutRoundRobin) {
    std::vector<AlmPtr> handles;
    for (int i = 0; i < 11; ++i) handles.emplace_back(new AlmRecord_t);
    EXPECT_EQ(handles[10].holder()->lock(), handles[0].holder()->lock());
    for (int i = 1; i < 10; ++i) EXPECT_NE(handles[i].holder()->lock(), handles[0].holder()->lock());
}

TEST(AlarmHandleTest, RecordCopyIsIndependent) {
    AlmRecord_t record;
    record.intFdnIds.setValue(0, FDN_ID_COL_LINK, 42);
    record.nefdn = "NE=1";
    AlmRecord_t copy(record);
    copy.intFdnIds.setValue(0, FDN_ID_COL_LINK, 7);
    copy.nefdn = "NE=2";
    EXPECT_EQ(record.intFdnIds.getValue(0, FDN_ID_COL_LINK), 42);
    EXPECT_EQ(record.intFdnIds.getValue(0, 3), 0);
    EXPECT_EQ(record.nefdn, "NE=1");
}

// A copy held in its holder's block goes exactly once, with the last handle, and is a record of its
// own.
TEST(AlarmHandleTest, CopyInHolderGoesWithLastHandle) {
    std::atomic<int> deletions{0};
    {
        Counted original(deletions);
        auto* first = new CountedPtr(FMCopyInHolder(), original);
        EXPECT_NE(first->get(), &original);
        CountedPtr second(*first);
        EXPECT_EQ(second.useCount(), 2);
        delete first;
        EXPECT_EQ(deletions, 0);
        second = CountedPtr();
        EXPECT_EQ(deletions, 1) << "the copy goes with its last handle";
    }
    EXPECT_EQ(deletions, 2) << "the original is left to its owner";

    AlmRecord_t record;
    record.moDn = std::string(64, 'm');
    record.intFdnIds.setValue(0, FDN_ID_COL_LINK, 42);
    AlmPtr copy(FMCopyInHolder(), record);
    copy->moDn[0] = 'x';
    copy->intFdnIds.setValue(0, FDN_ID_COL_LINK, 7);
    EXPECT_EQ(record.moDn, std::string(64, 'm'));
    EXPECT_EQ(record.intFdnIds.getValue(0, FDN_ID_COL_LINK), 42);
    EXPECT_EQ(copy->intFdnIds.getValue(0, FDN_ID_COL_LINK), 7);
}

// A copy that fails while it is made leaves nothing behind: the exception reaches the caller, the
// original is untouched and no holder deletes a record it never had.
TEST(AlarmHandleTest, CopyInHolderThatThrowsLeavesNothing) {
    struct ThrowsOnCopy {
        ThrowsOnCopy() = default;
        ThrowsOnCopy(const ThrowsOnCopy&) { throw std::runtime_error("copy failed"); }
    };
    using ThrowingPtr = FMSmartPoint<ThrowsOnCopy, FMSmartPointPoolLockStrategy<10>>;
    ThrowsOnCopy original;
    EXPECT_THROW(ThrowingPtr(FMCopyInHolder(), original), std::runtime_error);
}

// Cells of the FDN id rows, held in the record while they fit and on the heap once one does not: a
// cell reads back what was set, unset cells read 0, and a copy keeps its own cells either way.
struct IdRowCase {
    const char* name;
    std::vector<std::array<uint32_t, 2>> cells;  // {row, column}, set in order
    uint32_t rows;                               // rowCount afterwards
};

class IdRowTest : public ::testing::TestWithParam<IdRowCase> {};

TEST_P(IdRowTest, CellsReadBackAndCopiesStayApart) {
    const IdRowCase& c = GetParam();
    QVFMIntSeqSeq ids;
    EXPECT_EQ(ids.rowCount(), 0u);
    int32_t value = 100;
    for (const auto& cell : c.cells) ids.setValue(cell[0], cell[1], value++);
    EXPECT_EQ(ids.rowCount(), c.rows);
    QVFMIntSeqSeq copy(ids);
    value = 100;
    for (const auto& cell : c.cells) {
        EXPECT_EQ(copy.getValue(cell[0], cell[1]), value) << cell[0] << "," << cell[1];
        copy.setValue(cell[0], cell[1], -1);
        EXPECT_EQ(ids.getValue(cell[0], cell[1]), value++) << cell[0] << "," << cell[1];
    }
    EXPECT_EQ(ids.getValue(0, 3), 0);
    EXPECT_EQ(ids.getValue(0, 19), 0);
    EXPECT_EQ(ids.getValue(4, 15), 0);
    EXPECT_EQ(ids.getValue(0, 1000), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdRowTest,
    ::testing::Values(
        IdRowCase{"FdnColumns", {{0, FDN_ID_COL_LINK}, {0, FDN_ID_COL_NE}, {0, FDN_ID_COL_MO}}, 1},
        IdRowCase{"ColumnZero", {{0, 0}}, 1},
        IdRowCase{"WideColumnAfterFdnColumns", {{0, FDN_ID_COL_NE}, {0, 40}}, 1},
        IdRowCase{"SecondRowAfterFdnColumns", {{0, FDN_ID_COL_MO}, {2, 1}}, 3},
        IdRowCase{"SecondRowOnly", {{1, 0}}, 2},
        IdRowCase{"FdnColumnAfterSecondRow", {{3, 5}, {0, FDN_ID_COL_LINK}}, 4}),
    test::CaseName<IdRowCase>);

TEST(AlarmHandleTest, EightThreadsCopyingOneHandle) {
    std::atomic<int> deletions{0};
    auto* shared = new CountedPtr(new Counted(deletions));
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    test::Latch start(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            start.Wait();
            std::vector<CountedPtr> mine;
            for (int i = 0; i < kRounds; ++i) {
                mine.emplace_back(*shared);
                if (mine.size() > 16) mine.erase(mine.begin());
            }
        });
    start.CountDown();
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared->useCount(), 1);
    EXPECT_EQ(deletions, 0);
    delete shared;
    EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace Norvfm
