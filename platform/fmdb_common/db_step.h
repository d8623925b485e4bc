// One database step of the stand-in's own stores: the thread limit, the pool (made with Init(5)
// when there is none) and one borrowed connection, all held for the step's scope.
#pragma once

#include <cstdint>
#include <memory>

#include "fmdb_common/db_pool.h"
#include "fmdb_common/thread_limit.h"
#include "fmhost_export.h"

namespace Norvfm {
namespace host {

class FMHOST_API CDBStep {
  public:
    // Traces and codes are named after the caller.
    CDBStep(const char* caller, const char* file, int line);
    ~CDBStep();
    CDBStep(const CDBStep&) = delete;
    CDBStep& operator=(const CDBStep&) = delete;

    // A connected connection, or nullptr with code() FM_DB_CONNECT_FAIL.
    SAConnection* connection() const { return m_connection; }
    int32_t code() const { return m_code; }

  private:
    CFMThreadLimitSingle m_limit;
    std::unique_ptr<FMAutoTransaction> m_lease;
    SAConnection* m_connection = nullptr;
    int32_t m_code;
};

}  // namespace host
}  // namespace Norvfm
