// A scope that bounds how many threads do database work at once: at most CFMThreadLimitSingle::LIMIT
// scopes are open together; a further one waits until one ends. A thread holds at most one.
#pragma once

#include "fmhost_export.h"

namespace Norvfm {
namespace host {
class CDBService;
}

class FMHOST_API CFMThreadLimitSingle {
  public:
    static constexpr int LIMIT = 5;

    // The caller's source location, for the trace of a long wait.
    CFMThreadLimitSingle(const char* file, int line);
    ~CFMThreadLimitSingle();
    CFMThreadLimitSingle(const CFMThreadLimitSingle&) = delete;
    CFMThreadLimitSingle& operator=(const CFMThreadLimitSingle&) = delete;

  private:
    host::CDBService* m_service;
};

}  // namespace Norvfm
