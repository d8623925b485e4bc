#include "fm_business/alm_syn_operator_wrapper.h"

#include <stdexcept>

#include "call_journal.h"
#include "sm_client/user_security.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(QVFMAlmSynOperatorWrapper, instance)

QVFMAlmSynOperatorWrapper::~QVFMAlmSynOperatorWrapper() = default;

int32_t QVFMAlmSynOperatorWrapper::OnlyOneNeSyn(const FM::ITOpInfo& opInfo, const std::string& neFdn,
                                                int flag) {
    return instance()->synOneNe(opInfo, neFdn, flag);
}

int32_t QVFMAlmSynOperatorWrapper::synOneNe(const FM::ITOpInfo& opInfo, const std::string& neFdn, int flag) {
    host::Journal("QVFMAlmSynOperatorWrapper::OnlyOneNeSyn", neFdn);
    SynCall call{neFdn, std::string(), flag};
    host::CUserSecurity::instance()->UserOf(opInfo.token, call.user);
    SynReply reply;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(call);
        auto it = m_replies.find(neFdn);
        if (it != m_replies.end()) reply = it->second;
    }
    m_holds.Pass(neFdn);
    if (reply.raise) throw std::runtime_error("scripted synchronisation failure");
    return reply.code;
}

void QVFMAlmSynOperatorWrapper::Script(const std::string& neFdn, const SynReply& reply) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_replies[neFdn] = reply;
}

std::vector<QVFMAlmSynOperatorWrapper::SynCall> QVFMAlmSynOperatorWrapper::Calls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

}  // namespace Norvfm
