/*
 * Journals each list of changed oids as one joined entry, then keeps the list itself in a bounded
 * log and answers FM_OK.
 */
#include "fm_realstatistic/real_stat_evt_send_task.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(QVFMRealStatEvtSendTask, instance)

QVFMRealStatEvtSendTask::~QVFMRealStatEvtSendTask() = default;

int32_t QVFMRealStatEvtSendTask::setChangeOid2FdnFlag(const std::list<std::string>& oids) {
    host::Journal("QVFMRealStatEvtSendTask::setChangeOid2FdnFlag", host::JoinItems(oids));
    m_changed.Add(oids);
    return FM_OK;
}

}  // namespace Norvfm
