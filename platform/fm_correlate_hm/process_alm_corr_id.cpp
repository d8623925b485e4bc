/*
 * Each operation only journals its own name, which leaves a trace of the calls made. Callers reach
 * the service through CProcessAlmCorrIdMgr.
 */
#include "fm_correlate_hm/process_alm_corr_id.h"

#include "call_journal.h"
#include "host_service.h"

namespace Norvfm {

CProcessAlmCorrId::~CProcessAlmCorrId() = default;

void CProcessAlmCorrId::verifyAlmGIdByMem() {
    host::Journal("CProcessAlmCorrId::verifyAlmGIdByMem");
}

void CProcessAlmCorrId::storeIntoDBAlmGId() {
    host::Journal("CProcessAlmCorrId::storeIntoDBAlmGId");
}

void CProcessAlmCorrId::refreshAlmGIdByTime() {
    host::Journal("CProcessAlmCorrId::refreshAlmGIdByTime");
}

CProcessAlmCorrId* CProcessAlmCorrIdMgr::Instance() {
    return host::Slot<CProcessAlmCorrId>().get();
}

void CProcessAlmCorrIdMgr::Install(std::unique_ptr<CProcessAlmCorrId> service) {
    // Ownership moves into the slot that Instance reads, so callers of Instance must not delete
    // what they get.
    host::Slot<CProcessAlmCorrId>().install(std::move(service));
}

}  // namespace Norvfm
