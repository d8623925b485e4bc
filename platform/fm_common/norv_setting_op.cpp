#include "fm_common/norv_setting_op.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CNorvSettingOP, instance)

CNorvSettingOP::~CNorvSettingOP() = default;

int CNorvSettingOP::getCorEngineNum() {
    return m_corEngineNum;
}

int32_t CNorvSettingOP::getC1ValueRuleExistTime() {
    return m_c1ExistTime;
}

bool CNorvSettingOP::isNeedFilterByNE() {
    return m_needFilterByNE;
}

bool CNorvSettingOP::getSendCorAlmToNBFlag() {
    return m_sendCorAlmToNB;
}

bool CNorvSettingOP::enableAlmListLockFunc() const {
    return m_almListLock;
}

}  // namespace Norvfm
