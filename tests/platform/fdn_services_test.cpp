/*
 * Exercises the FDN registry and the OID/FDN mapping through their singletons. Texts are
 * registered to obtain integer ids, then looked up, deleted or renamed, and the ids are compared
 * with the ones first handed out. The prefix search and the NE rename both have to stop at a whole
 * FDN component, so NE=10 never counts as part of NE=1.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "fm_client/product_customize.h"
#include "fm_common/fdn_manager.h"
#include "fmtask/result_codes.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace {

class FdnServicesTest : public test::HostTest {};

TEST_F(FdnServicesTest, LikeFdnStopsAtTheSplitterBoundary) {
    CFdnManager& fdns = *CFdnManager::instance();
    const int32_t ne1 = fdns.RegisterFdn("NE=1");
    const int32_t board = fdns.RegisterFdn("NE=1,Board=2");
    fdns.RegisterFdn("NE=10");
    fdns.RegisterFdn("NE=10,Board=1");
    // This text starts with NE=1 but goes on with a star rather than a comma, so like NE=10 it
    // must stay out of the result; only NE=1 itself and NE=1,Board=2 match.
    fdns.RegisterFdn("NE=1*");
    std::set<int32_t> ids;
    fdns.GetIntFdnListLikeFdn("NE=1", ids);
    EXPECT_EQ(ids, (std::set<int32_t>{ne1, board}));
    ids.clear();
    fdns.GetIntFdnListLikeFdn("NE=2", ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(FdnServicesTest, IdsOfKnownTextsOnlyAndReleasedIds) {
    CFdnManager& fdns = *CFdnManager::instance();
    const int32_t ne = fdns.RegisterFdn("NE=1");
    EXPECT_EQ(fdns.RegisterFdn("NE=1"), ne);
    std::map<std::string, int32_t> ids;
    fdns.GetIntFdnMap({"NE=1", "NE=9"}, ids);
    EXPECT_EQ(ids, (std::map<std::string, int32_t>{{"NE=1", ne}}));
    EXPECT_EQ(fdns.GetStrFdn(ne), "NE=1");
    fdns.DelFdn("NE=1");
    EXPECT_EQ(fdns.GetIntFdn("NE=1"), -1);
    EXPECT_EQ(fdns.GetStrFdn(ne), "");
    EXPECT_NE(fdns.RegisterFdn("NE=1"), ne) << "ids are not reused";
}

TEST_F(FdnServicesTest, AnNeFdnMoveRenamesAtTheSplitterBoundaryAndMapsNamesThatHadAnId) {
    CFdnManager& fdns = *CFdnManager::instance();
    const int32_t ne = fdns.RegisterFdn("NE=1");
    const int32_t board = fdns.RegisterFdn("NE=1,Board=2");
    const int32_t neighbour = fdns.RegisterFdn("NE=10");
    FdnUpdateSource change;
    change.oldFdn = change.oldNeFdn = "NE=1";
    change.newFdn = change.newNeFdn = "NE=7";
    EXPECT_EQ(fdns.updateNefdnID(change), FM_OK);
    // Read before updateNefdn runs, so the change map below is compared with the id that NE=7
    // already had.
    const int32_t moved = fdns.GetIntFdn("NE=7");
    // The backup has to be taken while the old texts are still registered; after updateNefdn, NE=1
    // no longer resolves.
    fdns.backOldFdnIdForNefdnUpdate("NE=1");
    std::map<int32_t, int32_t> changed;
    fdns.updateNefdn(change, changed);
    // Only NE=1 is mapped, because its new name already had an id. NE=7,Board=2 had none, so the
    // board keeps its id and just changes its text.
    EXPECT_EQ(changed, (std::map<int32_t, int32_t>{{ne, moved}}));
    EXPECT_EQ(fdns.GetIntFdn("NE=7,Board=2"), board);
    EXPECT_EQ(fdns.GetStrFdn(board), "NE=7,Board=2");
    EXPECT_EQ(fdns.GetIntFdn("NE=1"), -1);
    EXPECT_EQ(fdns.GetStrFdn(ne), "");
    EXPECT_EQ(fdns.GetIntFdn("NE=10"), neighbour);
    EXPECT_EQ(fdns.OldFdnIdBackup(), (std::map<std::string, int32_t>{{"NE=1", ne}, {"NE=1,Board=2", board}}));
    fdns.clearOldFdnIdBack();
    EXPECT_TRUE(fdns.OldFdnIdBackup().empty());
    change.newNeFdn.clear();
    EXPECT_EQ(fdns.updateNefdnID(change), FM_FAIL);
}

TEST_F(FdnServicesTest, OidAndFdnConversion) {
    ProductCustomizeModuleManager& pcm = *ProductCustomizeModuleManager::instance();
    pcm.SetMapping("1001", "NE=1");
    std::string text = "stale";
    EXPECT_EQ(pcm.oid2Fdn("1001", text), FM_OK);
    EXPECT_EQ(text, "NE=1");
    EXPECT_EQ(pcm.fdn2Oid("NE=1", text), FM_OK);
    EXPECT_EQ(text, "1001");
    // A failed lookup empties the output instead of leaving the previous text in it.
    EXPECT_EQ(pcm.oid2Fdn("9", text), FM_FAIL);
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace Norvfm
