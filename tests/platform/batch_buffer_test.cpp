/*
 * Feeds pieces of a batch, written as place/count:ids, to the shared batch buffer and checks when
 * it answers FM_BATCH_CONTINUE, FM_OK or FM_PARA_ERROR. A batch is told apart by batch id and
 * session id, and its ids reach the caller's list only when the last missing place arrives. That
 * is why a test hands the same list to successive calls. PendingBatches then tells whether
 * anything is still held, so the tests count on starting with an empty buffer.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "fm_business/tc_buff_mgr.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

class BatchBufferTest : public HostTest {
  protected:
    static CTCBuffMgr& Buffer() { return *CTCBuffMgr::Instance(); }
};

struct TextCase {
    const char* name;
    std::string text;
};

class MalformedPieceTest : public BatchBufferTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MalformedPieceTest, IsRefusedAndNothingIsKept) {
    // The list starts with 7 so that a refusal that cleared it or added to it would show.
    std::list<int32_t> ids{7};
    EXPECT_EQ(Buffer().BuffMgr(1, 2, ids, GetParam().text), FM_PARA_ERROR);
    EXPECT_EQ(ids, (std::list<int32_t>{7}));
    EXPECT_EQ(Buffer().PendingBatches(), 0u);
}

// Several texts sit just outside the accepted range: 2147483648 is INT32_MAX + 1, and 4294967296
// is 2^32, which would turn into 0 if cut to 32 bits. ManyDigits has the value 1, so it is refused
// for its length alone. EmbeddedNul passes its length, 7, because a plain C string would end after
// 1/2:1; its literal is split so that the 2 is not read as part of the octal escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedPieceTest,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"NoIds", "1/2"}, TextCase{"NoIdAfterColon", "1/2:"},
                      TextCase{"PlaceZero", "0/2:1"}, TextCase{"PlacePastCount", "3/2:1"},
                      TextCase{"CountZero", "1/0:1"}, TextCase{"TrailingComma", "1/2:1,"},
                      TextCase{"LeadingComma", "1/2:,1"}, TextCase{"EmptyId", "1/2:1,,2"},
                      TextCase{"LeadingBlank", " 1/2:1"}, TextCase{"TrailingBlank", "1/2:1 "},
                      TextCase{"Letter", "1/2:1a"}, TextCase{"PlusSign", "1/2:+1"},
                      TextCase{"SignAlone", "1/2:-"}, TextCase{"NegativePlace", "-1/2:1"},
                      TextCase{"IdTooLarge", "1/2:2147483648"}, TextCase{"IdTooSmall", "1/2:-2147483649"},
                      TextCase{"ManyDigits", "1/2:0000000000001"},
                      TextCase{"CountTooLarge", "1/4294967296:1"},
                      TextCase{"EmbeddedNul", std::string("1/2:1\0"
                                                          "2",
                                                          7)}),
    CaseName<TextCase>);

TEST_F(BatchBufferTest, ASinglePieceCompletesAtOnce) {
    std::list<int32_t> ids;
    EXPECT_EQ(Buffer().BuffMgr(1, 2, ids, "1/1:-2147483648,0,2147483647"), FM_OK);
    EXPECT_EQ(ids, (std::list<int32_t>{INT32_MIN, 0, INT32_MAX}));
    EXPECT_EQ(Buffer().PendingBatches(), 0u);
}

TEST_F(BatchBufferTest, PiecesCompleteInTheOrderOfTheirPlaces) {
    std::list<int32_t> ids;
    // Place 3 arrives first, so completing the batch must sort by place: 6 comes last in the
    // result although it was stored first.
    EXPECT_EQ(Buffer().BuffMgr(5, 9, ids, CTCBuffMgr::PieceText(3, 3, {6})), FM_BATCH_CONTINUE);
    EXPECT_EQ(Buffer().BuffMgr(5, 9, ids, CTCBuffMgr::PieceText(1, 3, {1, 2})), FM_BATCH_CONTINUE);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(Buffer().BuffMgr(5, 9, ids, CTCBuffMgr::PieceText(2, 3, {3, 4, 5})), FM_OK);
    EXPECT_EQ(ids, (std::list<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Buffer().PendingBatches(), 0u);
}

TEST_F(BatchBufferTest, APieceThatDoesNotFitItsBatchIsRefusedAndTheBatchGoesOn) {
    std::list<int32_t> ids;
    ASSERT_EQ(Buffer().BuffMgr(5, 9, ids, "1/2:1"), FM_BATCH_CONTINUE);
    EXPECT_EQ(Buffer().BuffMgr(5, 9, ids, "1/2:8"), FM_PARA_ERROR) << "a place held already";
    EXPECT_EQ(Buffer().BuffMgr(5, 9, ids, "2/3:8"), FM_PARA_ERROR) << "another count";
    // Neither refusal touched the piece held: place 1 still has 1, so this piece completes the
    // batch as 1, 2 and no 8 appears.
    EXPECT_EQ(Buffer().BuffMgr(5, 9, ids, "2/2:2"), FM_OK);
    EXPECT_EQ(ids, (std::list<int32_t>{1, 2}));
}

TEST_F(BatchBufferTest, BatchesAreKeptPerSessionAndDroppedWithIt) {
    std::list<int32_t> ids;
    ASSERT_EQ(Buffer().BuffMgr(5, 1, ids, "1/2:1"), FM_BATCH_CONTINUE);
    ASSERT_EQ(Buffer().BuffMgr(5, 2, ids, "1/2:10"), FM_BATCH_CONTINUE);
    Buffer().SessionClean(1);
    EXPECT_EQ(Buffer().BuffMgr(5, 1, ids, "2/2:2"), FM_BATCH_CONTINUE)
        << "the first piece went with its session";
    EXPECT_EQ(Buffer().BuffMgr(5, 2, ids, "2/2:20"), FM_OK);
    EXPECT_EQ(ids, (std::list<int32_t>{10, 20}));
    // The second piece of session 1 opened a new batch that still waits for place 1. Cleaning
    // every session but 3 drops it.
    Buffer().SessionCleanExceptOne(3);
    EXPECT_EQ(Buffer().PendingBatches(), 0u);
}

TEST_F(BatchBufferTest, KeepsTheResultsGiven) {
    Buffer().SetOperateRst(5, 9, FM_HOK, {{FM_REC_NOT_FOUND, {3}}}, 2, "1/1:1,2,3");
    const auto results = Buffer().OperateResults().Recent();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].batchId, 5);
    EXPECT_EQ(results[0].sessionId, 9);
    EXPECT_EQ(results[0].result, FM_HOK);
    EXPECT_EQ(results[0].failMap, (FailMap_t{{FM_REC_NOT_FOUND, {3}}}));
    EXPECT_EQ(results[0].successCount, 2u);
    EXPECT_EQ(results[0].batchText, "1/1:1,2,3");
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
