// Fault doubles the tests share: install one in place of a host service to see how the library
// answers a refusal, a stop, an exception or a call that does not return.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "fm_common/fm_task_mgr.h"
#include "fmtask/fm_msg_pack.h"

namespace Norvfm {
namespace test {

// A task manager whose PutMsg throws: it takes no message pack.
class ThrowingTaskMgr : public CFMTaskMgr {
  public:
    int32_t PutMsg(CFMMsgPack*) override { throw std::runtime_error("task manager down"); }
};

}  // namespace test
}  // namespace Norvfm
