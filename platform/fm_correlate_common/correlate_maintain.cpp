/*
 * Answers the correlation switch from an atomic flag, so callers need no lock.
 */
#include "fm_correlate_common/correlate_maintain.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CCorrelateMaintain, instance)

CCorrelateMaintain::~CCorrelateMaintain() = default;

bool CCorrelateMaintain::GetEngineSwitchTag() {
    return m_switch;
}

}  // namespace Norvfm
