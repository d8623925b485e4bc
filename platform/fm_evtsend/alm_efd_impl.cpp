#include "fm_evtsend/alm_efd_impl.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlmEFDImpl, Instance)

CAlmEFDImpl::~CAlmEFDImpl() = default;

int32_t CAlmEFDImpl::SendSnmpAlmEvt(Norvem::EventSupplierProxy* proxy, std::list<AlarmDataEvent>& events) {
    if (!proxy) return FM_FAIL;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sent.push_back(Sent{proxy, std::vector<AlarmDataEvent>(events.begin(), events.end())});
    return FM_OK;
}

std::vector<CAlmEFDImpl::Sent> CAlmEFDImpl::SentBatches() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sent;
}

}  // namespace Norvfm
