// One database step of the stand-in's own stores: the database guard (thread limit, pool made when
// there is none, one borrowed connection) held for the step's scope, its failure traced under the
// caller's name.
#pragma once

#include <cstdint>

#include "fmdb_common/db_guard.h"
#include "fmhost_export.h"

namespace Norvfm {
namespace host {

class FMHOST_API CDBStep {
  public:
    CDBStep(const char* caller, const char* file, int line);
    CDBStep(const CDBStep&) = delete;
    CDBStep& operator=(const CDBStep&) = delete;

    // A connected connection, or nullptr with code() FM_DB_CONNECT_FAIL.
    SAConnection* connection() const { return m_guard.connection(); }
    int32_t code() const { return m_guard.code(); }

  private:
    CDBConnectionGuard m_guard;
};

}  // namespace host
}  // namespace Norvfm
