// Gives every test a fresh host: every service reset, an empty trace sink, the fake os installed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common_log/trace_client.h"
#include "shut_down.h"
#include "support/fake_os.h"

namespace Norvfm {
namespace test {

// The library's shutdown as the tests run it: the host's order, plus the internal singletons.
ShutDownSteps TestShutDownSteps();

// TearDown releases every singleton of the library (ShutDownLibrary) before the services are reset.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The fake os installed for this test.
    FakeOs& Os() { return *m_os; }
    static bool Traced(int level, const std::string& text) { return TraceClient::Contains(level, text); }
    static size_t TraceCount(int level, const std::string& text) { return TraceClient::Count(level, text); }

  private:
    FakeOs* m_os = nullptr;
};

}  // namespace test
}  // namespace Norvfm
