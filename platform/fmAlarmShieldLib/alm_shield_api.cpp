#include "fmAlarmShieldLib/alm_shield_api.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(FMAlmShieldApiImpl, instance)

FMAlmShieldApiImpl::~FMAlmShieldApiImpl() = default;

bool FMAlmShieldApiImpl::isNeedShield(const AlmRecord_t& alarm) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_rule && m_rule(alarm);
}

void FMAlmShieldApiImpl::SetShieldRule(Rule rule) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rule = std::move(rule);
}

}  // namespace Norvfm
