#include "support/host_fixture.h"

#include <memory>

#include "host_service.h"

namespace Norvfm {
namespace test {

void HostTest::SetUp() {
    host::ResetAllServices();
    TraceClient::ClearSink();
    auto os = std::make_unique<FakeOs>();
    m_os = os.get();
    COsSeam::Install(std::move(os));
}

void HostTest::TearDown() {
    host::ResetAllServices();
    m_os = nullptr;
}

}  // namespace test
}  // namespace Norvfm
