#include "support/host_fixture.h"

#include <memory>

#include "fm_business/alm_query_task.h"
#include "fm_common/user_id_maintain.h"
#include "host_service.h"
#include "intake/alm_persist_filter.h"
#include "shut_down.h"

namespace Norvfm {
namespace test {

ShutDownSteps TestShutDownSteps() {
    ShutDownSteps steps;
    steps.releaseInternal = [] { CAlmPersistFilter::destroy(); };
    return steps;
}

void HostTest::SetUp() {
    host::ResetAllServices();
    g_UserMaintain = nullptr;
    g_AlarmQueryTask = nullptr;
    TraceClient::ClearSink();
    auto os = std::make_unique<FakeOs>();
    m_os = os.get();
    host::COsSeam::Install(std::move(os));
}

void HostTest::TearDown() {
    ShutDownLibrary(TestShutDownSteps());
    // Jobs still queued run in the reset, while a test's host objects are still set.
    host::ResetAllServices();
    g_UserMaintain = nullptr;
    g_AlarmQueryTask = nullptr;
    m_os = nullptr;
}

}  // namespace test
}  // namespace Norvfm
