// The operation types of a client batch: what each runs on the batch's ids, under which operation
// key (the right the client needs, and the MO rights asked of its alarms), and how the alarms of the
// ids are found for the MO-right filter. One table serves the dispatcher and whoever reads it.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "common/fm_trace.h"
#include "fm_business/tc_buff_mgr.h"
#include "fm_common/client_op_info.h"
#include "fmtask/fail_map.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

class CAlmOperateTask;

// How the MO-right filter finds the alarms of the batch's ids.
enum class BatchLookup { BY_LOG_ID, BY_LIST_ID };

// One supported operation type.
struct BatchOperation_t {
    int type;
    const char* key;
    BatchLookup lookup;
    int32_t emptyResult;  // the result of a batch without ids
    // Runs the operation on the ids, filing into the map; the operation's result.
    int (*run)(const CAlmOperateTask& task, const ClientOPInfo_t& client, const std::list<int32_t>& ids,
               FailMap_t& failMap);
};

// Every supported type, ascending. Types 3, 4 and 6, negative types and those above 14 have no row.
extern const std::array<BatchOperation_t, 12> kBatchOperations;

// The type's row, or null for an unsupported type.
const BatchOperation_t* FindBatchOperation(int type);

// For a complete client batch whose operation threw: the client gets FM_EXCEPTION with no id done
// rather than no answer at all. A buffer that throws again is traced, not passed on.
inline void StoreThrownBatchResult(const char* function, CTCBuffMgr* buffer, int32_t batchId, int32_t session,
                                   FailMap_t& failMap, const std::string& batchText) {
    try {
        if (buffer) buffer->SetOperateRst(batchId, session, FM_EXCEPTION, failMap, 0, batchText);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s, the batch result could not be stored!", function);
    }
}

}  // namespace Norvfm
