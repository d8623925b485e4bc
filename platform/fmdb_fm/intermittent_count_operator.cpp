#include "fmdb_fm/intermittent_count_operator.h"

#include <string>

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfmdb {

FMHOST_DEFINE_SERVICE(host::CIntermittentCountTable, instance)

host::CIntermittentCountTable::~CIntermittentCountTable() = default;

int32_t host::CIntermittentCountTable::store(int32_t intermittentId, int32_t repeatCount) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_counts[intermittentId] = repeatCount;
    return Norvfm::FM_OK;
}

std::map<int32_t, int32_t> host::CIntermittentCountTable::counts() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_counts;
}

int32_t CIntermittentCountOperator::storeIntermittentCountToDB(int32_t intermittentId, int32_t repeatCount) {
    Norvfm::host::Journal("CIntermittentCountOperator::storeIntermittentCountToDB",
                          std::to_string(intermittentId));
    return host::CIntermittentCountTable::instance()->store(intermittentId, repeatCount);
}

}  // namespace Norvfmdb
