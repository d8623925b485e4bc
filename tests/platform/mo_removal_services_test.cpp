#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fm_common/alm_valid_check.h"
#include "fm_common/mutex_guard.h"
#include "fm_moresource/irp_pluginplat.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

class MoRemovalServicesTest : public test::HostTest {};

// An empty link DN marks a row that belongs to the element itself and not to one of its links.
AlmPtr Row(int32_t logId, const std::string& neOid, const std::string& linkDn = "") {
    AlmPtr row(new AlmRecord_t);
    row->logId = logId;
    row->nefdn = neOid;
    row->linkDn = linkDn;
    return row;
}

TEST_F(MoRemovalServicesTest, LogsDeleteByNeAndByLink) {
    ProductCustomizeModuleManager::instance()->SetMapping("501", "NE=1,Link=5");
    CAlarmLogMgr& log = *CAlarmLogMgr::instance();
    log.AddRow(Row(1, "1001"));
    log.AddRow(Row(2, "1002"));
    log.AddRow(Row(3, "1001", "NE=1,Link=5"));
    std::set<int32_t> ids;
    // Matching goes by element alone, so row 3 goes too although it also names a link. The set
    // returns the ids of the deleted rows.
    log.MODel("1001", ids);
    EXPECT_EQ(ids, (std::set<int32_t>{1, 3}));
    CEventLogMgr& events = *CEventLogMgr::instance();
    events.AddRow(Row(7, "1002", "NE=1,Link=5"));
    events.AddRow(Row(8, "1002"));
    // Links are given by id while rows hold DNs, so the mapping set above turns "501" into
    // "NE=1,Link=5" and row 7 goes. "999" has no mapping and is passed over without stopping the
    // rest.
    events.deleteLink({"501", "999"});
    ASSERT_EQ(events.Rows().Recent().size(), 1u);
    EXPECT_EQ(events.Rows().Recent().front()->logId, 8);
    EXPECT_EQ(host::CallJournal::instance()->Calls(),
              (std::vector<std::string>{"CAlarmLogMgr::MODel 1001", "CEventLogMgr::deleteLink 501,999"}));
}

TEST_F(MoRemovalServicesTest, CurrentAlarmsDeleteByNe) {
    CurAlmMgr& alarms = *CurAlmMgr::instance();
    alarms.AddAlarm(Row(1, "1001"));
    alarms.AddAlarm(Row(2, "1002"));
    bool found = false;
    // The flag starts as false, and an element without alarms must leave it so.
    alarms.delNEAlarms("1003", found);
    EXPECT_FALSE(found);
    alarms.delNEAlarms("1001", found);
    EXPECT_TRUE(found);
    EXPECT_EQ(alarms.AlarmCount(), 1u);
    EXPECT_FALSE(alarms.FindAlarm(1));
}

TEST_F(MoRemovalServicesTest, IrpClassTestAndOidValidity) {
    QVIMIrpPluginplat& plat = *QVIMIrpPluginplat::Instance();
    auto* ops = dynamic_cast<QVCMIrpOperations*>(plat.getIrpObject());
    ASSERT_NE(ops, nullptr);
    // The result reads the opposite way to a bool: 0 means "is of this class" and 1 means "is
    // not". A class is a kind of itself; other relations count once SetKindOf has registered them.
    EXPECT_EQ(ops->isKindOfClass("Link", "Link"), 0);
    EXPECT_EQ(ops->isKindOfClass("AddNE", "NE"), 1);
    EXPECT_EQ(ops->isKindOfClass("AddNE", "Link"), 1);
    ops->SetKindOf("OpticalNE", "NE");
    EXPECT_EQ(ops->isKindOfClass("OpticalNE", "NE"), 0);
    plat.SetAvailable(false);
    EXPECT_EQ(plat.getIrpObject(), nullptr);
    EXPECT_TRUE(CAlmValidCheck::isOIDValid("1001"));
    EXPECT_FALSE(CAlmValidCheck::isOIDValid(""));
    EXPECT_FALSE(CAlmValidCheck::isOIDValid("NE=1"));
}

TEST_F(MoRemovalServicesTest, NamedLockIsReentrantAndExcludesOtherThreads) {
    test::HeldCall owning;
    std::thread owner([&] {
        CFMMutexGuard outer("CObjGroupConfigMgr");
        CFMMutexGuard inner("CObjGroupConfigMgr");  // the holder takes it again
        owning.Hold();
    });
    // Waiting for the owner thread to be inside both guards keeps the next checks from running
    // before the lock is taken.
    ASSERT_TRUE(owning.entered.Wait());
    EXPECT_TRUE(CFMMutexGuard::IsHeld("CObjGroupConfigMgr"));
    EXPECT_FALSE(CFMMutexGuard::IsHeld("CNameGroupConfigMgr"));
    // The release must come before the guard on the next line. That guard blocks until the owner
    // has left both of its levels, so the opposite order would hang.
    owning.release.CountDown();
    { CFMMutexGuard waits("CObjGroupConfigMgr"); }
    owner.join();
    EXPECT_FALSE(CFMMutexGuard::IsHeld("CObjGroupConfigMgr"));
}

}  // namespace
}  // namespace Norvfm
