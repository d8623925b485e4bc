/*
 * Enters the limit on construction and leaves it on destruction, through one kept service pointer,
 * so both calls reach the same counter.
 */
#include "fmdb_common/thread_limit.h"

#include "fmdb_common/db_maintain.h"

namespace Norvfm {

CFMThreadLimitSingle::CFMThreadLimitSingle(const char* file, int line)
    : m_service(host::CDBService::instance()) {
    m_service->EnterLimit(file, line);
}

CFMThreadLimitSingle::~CFMThreadLimitSingle() {
    m_service->LeaveLimit();
}

}  // namespace Norvfm
