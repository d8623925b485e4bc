// The fixture of the persistence tests: it releases the persistence singletons.
#pragma once

#include "fmtask/alm_persist_buffer.h"
#include "intake/alm_persist_filter.h"
#include "support/alarm_builders.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {

class PersistTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        CAlmPersistFilter::destroy();
        CAlmPersistBufferMgr::destroy();
    }
    void TearDown() override {
        CAlmPersistFilter::destroy();
        CAlmPersistBufferMgr::destroy();
        HostTest::TearDown();
    }
};

}  // namespace test
}  // namespace Norvfm
