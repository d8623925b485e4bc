#include "common/service_stop.h"

#include <gtest/gtest.h>

#include "fmdb_common/service_flag.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace {

class ServiceStopTest : public test::HostTest {};

TEST_F(ServiceStopTest, TracesOnlyWhileStopping) {
    EXPECT_FALSE(IsSystemStopping("CAlmRecTask::ProcessTask"));
    EXPECT_FALSE(Traced(TRACE_ERROR, "the system is stopping!"));
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    EXPECT_TRUE(IsSystemStopping("CAlmRecTask::ProcessTask"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmRecTask::ProcessTask, the system is stopping!"));
}

}  // namespace
}  // namespace Norvfm
