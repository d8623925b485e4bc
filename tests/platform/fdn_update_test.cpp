/*
 * Checks how pending FDN changes are applied to a batch of alarms and how a change is built from
 * request parameters. The alarms are rewritten in place through their pointers, while changes past
 * the age limit are erased from the pending list, so both containers carry state from one call to
 * the next.
 */
#include "fm_common/fdn_update.h"

#include <gtest/gtest.h>

#include <list>

#include "support/host_fixture.h"

namespace Norvfm {
namespace {

class FdnUpdateTest : public test::HostTest {};

AlmPtr MakeAlarm(const std::string& ne, const std::string& mo, const std::string& link) {
    AlmPtr alarm(new AlmRecord_t);
    alarm->neFdn = ne;
    alarm->moDn = mo;
    alarm->linkDn = link;
    return alarm;
}

TEST_F(FdnUpdateTest, RewritesUnderTheOldFdnAndForgetsExpiredChanges) {
    Os().SetNow(1000);
    FdnUpdateSource change;
    change.oldFdn = "NE=1";
    change.oldNeFdn = "NE=1";
    change.newFdn = "NE=7";
    change.newNeFdn = "NE=7";
    // With a limit of 100 the boundary is inclusive: at time 1000 the age is 1000 - 900 = 100 and
    // the change still applies, at 1001 it is 101 and the change is dropped.
    change.lStartTime = 900;
    std::list<FdnUpdateSource> pending = {change};
    AlmList batch = {MakeAlarm("NE=1", "NE=1,Board=2", "NE=1,Link=3"),
                     MakeAlarm("NE=10", "NE=10,Board=1", "")};
    updateFdn4Alms("test", 100, pending, batch);
    EXPECT_EQ(batch.front()->neFdn, "NE=7");
    EXPECT_EQ(batch.front()->moDn, "NE=7,Board=2");
    EXPECT_EQ(batch.front()->linkDn, "NE=7,Link=3");
    EXPECT_EQ(batch.back()->neFdn, "NE=10") << "NE=10 is not under NE=1";
    EXPECT_EQ(batch.back()->moDn, "NE=10,Board=1");
    EXPECT_EQ(pending.size(), 1u) << "100 s old: still applies";

    Os().SetNow(1001);
    updateFdn4Alms("test", 100, pending, batch);
    EXPECT_TRUE(pending.empty()) << "101 s old: forgotten";
}

TEST_F(FdnUpdateTest, ChangeBuiltFromItsRequest) {
    // Number fields are parsed from their text, the unknown key is ignored, and a field whose key
    // is absent, such as oldNeFdn, stays empty.
    const FdnUpdateSource change({{"oldFdn", "NE=1"},
                                  {"newNeFdn", "NE=2"},
                                  {"newNEType", "7"},
                                  {"startTime", "55"},
                                  {"unknown", "x"}});
    EXPECT_EQ(change.oldFdn, "NE=1");
    EXPECT_EQ(change.newNeFdn, "NE=2");
    EXPECT_EQ(change.newNEType, 7);
    EXPECT_EQ(change.lStartTime, 55);
    EXPECT_EQ(change.oldNeFdn, "");
}

}  // namespace
}  // namespace Norvfm
