/*
 * Checks the two ways to ask whether the service is stopping: IsSystemStopping traces an error
 * under the name it is given when the answer is yes, ServiceStopping only answers.
 */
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

TEST_F(ServiceStopTest, TheTraceFreeCheckLeavesTheTraceToItsCaller) {
    EXPECT_FALSE(ServiceStopping());
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    EXPECT_TRUE(ServiceStopping());
    // Read after both answers, so neither the no nor the yes may leave a record.
    EXPECT_TRUE(TraceClient::Records().empty());
}

}  // namespace
}  // namespace Norvfm
