#include "common/batch_prefetch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/cases.h"

namespace Norvfm {
namespace {

// Walks with the cursors ahead, over batches shorter and longer than the cursors' distances, with
// empty handles and records shared with handles outside the batch: the walk removes the nodes it
// has passed, every handle goes, and a record outlives the batch while another handle holds it.
struct PrefetchCase {
    const char* name;
    int handles;
    int emptyEvery;  // every n-th handle is empty (0: none)
    int keptEvery;   // every n-th record is also held outside the batch (0: none)
};

class BatchPrefetchTest : public ::testing::TestWithParam<PrefetchCase> {};

TEST_P(BatchPrefetchTest, WalksRemovingPassedNodesAndReleasesEveryHandle) {
    const PrefetchCase& c = GetParam();
    AlmList batch;
    std::vector<AlmPtr> kept;
    for (int i = 1; i <= c.handles; ++i) {
        if (c.emptyEvery > 0 && i % c.emptyEvery == 0) {
            batch.emplace_back();
            continue;
        }
        AlmPtr record(new AlmRecord_t);
        record->csn = i;
        if (c.keptEvery > 0 && i % c.keptEvery == 0) kept.push_back(record);
        batch.push_back(record);
    }

    // A walk in the shape of the receive pass: every record moves out of the batch as it is passed.
    AlmList moved;
    BatchPrefetch ahead(batch);
    int seen = 0;
    while (!batch.empty()) {
        ahead.Next();
        if (batch.front()) ++seen;
        moved.splice(moved.end(), batch, batch.begin());
    }
    EXPECT_EQ(static_cast<int>(moved.size()), c.handles);

    ReleaseBatch(moved);
    EXPECT_TRUE(moved.empty());
    for (const AlmPtr& record : kept) EXPECT_EQ(record.useCount(), 1) << "csn " << record->csn;
    const int empties = c.emptyEvery > 0 ? c.handles / c.emptyEvery : 0;
    EXPECT_EQ(seen, c.handles - empties);
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchPrefetchTest,
                         ::testing::Values(PrefetchCase{"Empty", 0, 0, 0}, PrefetchCase{"One", 1, 0, 1},
                                           PrefetchCase{"ShorterThanTheNearCursor", 7, 3, 2},
                                           PrefetchCase{"BetweenTheCursors", 12, 0, 5},
                                           PrefetchCase{"LongerThanBoth", 1000, 7, 3},
                                           PrefetchCase{"OnlyEmptyHandles", 20, 1, 0}),
                         test::CaseName<PrefetchCase>);

}  // namespace
}  // namespace Norvfm
