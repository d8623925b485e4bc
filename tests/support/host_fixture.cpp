#include "support/host_fixture.h"

#include <memory>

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
    TraceClient::ClearSink();
    auto os = std::make_unique<FakeOs>();
    m_os = os.get();
    host::COsSeam::Install(std::move(os));
}

void HostTest::TearDown() {
    ShutDownLibrary(TestShutDownSteps());
    host::ResetAllServices();
    m_os = nullptr;
}

}  // namespace test
}  // namespace Norvfm
