// The fixture of the persistence tests.
#pragma once

#include "fmtask/alm_persist_buffer_mgr.h"
#include "intake/alm_persist_filter.h"
#include "support/alarm_builders.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {

class PersistTest : public HostTest {};

}  // namespace test
}  // namespace Norvfm
