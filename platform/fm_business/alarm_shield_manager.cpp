#include "fm_business/alarm_shield_manager.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(QVFMAlarmShieldManager, instance)

QVFMAlarmShieldManager::~QVFMAlarmShieldManager() = default;

void QVFMAlarmShieldManager::delMO(const std::string& oid, int&, int&) {
    host::Journal("QVFMAlarmShieldManager::delMO", oid);
}

bool QVFMAlarmShieldManager::isExistAllNeFilterCond() {
    host::Journal("QVFMAlarmShieldManager::isExistAllNeFilterCond");
    return m_allNeFilterCond;
}

}  // namespace Norvfm
