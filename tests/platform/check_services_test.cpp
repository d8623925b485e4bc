/*
 * Checks two services used for diagnostics: the row count of the current alarm table, which
 * reflects the last write and not the alarms in memory, and the path of a debug file, which stays
 * empty until a folder is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "fm_common/debug_file.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/result_codes.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

class CheckServicesTest : public HostTest {};

TEST_F(CheckServicesTest, TheTableCountFollowsTheLastWriteAndRefusesOtherTables) {
    for (int32_t id = 1; id <= 3; ++id) {
        AlmPtr alarm(new AlmRecord_t);
        alarm->logId = id;
        CurAlmMgr::instance()->AddAlarm(alarm);
        // The write falls between the second and third alarm, so the table has 2 rows while memory
        // holds 3.
        if (id == 2) CurAlmMgr::instance()->storeIntoDB(0);
    }
    int32_t count = -1;
    EXPECT_EQ(Norvfmdb::CFMDBUtil::getCurrentCount("tbl_cur_alm", count), FM_OK);
    EXPECT_EQ(count, 2) << "the table lags behind memory until the next write";
    EXPECT_EQ(CurAlmMgr::instance()->getCurAlmCntInMem(), 3);
    // Back to -1, so the check below shows that a refused table leaves the output argument alone.
    count = -1;
    EXPECT_EQ(Norvfmdb::CFMDBUtil::getCurrentCount("tbl_alm_log", count), FM_PARA_ERROR);
    EXPECT_EQ(count, -1);
}

TEST_F(CheckServicesTest, ADebugFileNeedsAFolder) {
    EXPECT_EQ(getDebugFileName("check_running_data"), "");
    host::SetDebugFolder("/var/fm/debug");
    EXPECT_EQ(getDebugFileName("check_running_data"), "/var/fm/debug/check_running_data.log");
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
