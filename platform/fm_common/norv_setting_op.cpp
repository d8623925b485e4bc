/*
 * Holds the alarm service's settings in memory and hands them out through plain getters. Each
 * scalar is its own atomic, so it can be read while another thread writes it, but two settings
 * read one after the other may straddle a change. The NE attribute list cannot be atomic and goes
 * through m_attrMutex. The setters and getters of the operator's stored settings also write a
 * journal entry.
 */
#include "fm_common/norv_setting_op.h"

#include <string>

#include "call_journal.h"
#include "fmtask/result_codes.h"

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

int32_t CNorvSettingOP::setAlmListExpireTime(int32_t expireTime) {
    host::Journal("CNorvSettingOP::setAlmListExpireTime", std::to_string(expireTime));
    m_almListExpireTime = expireTime;
    return FM_OK;
}

int32_t CNorvSettingOP::setNESynAttr(const std::list<FMNameValue_t>& attrs) {
    host::Journal("CNorvSettingOP::setNESynAttr", std::to_string(attrs.size()));
    // Taken after the journal call, so the lock covers just the copy of the list.
    std::lock_guard<std::mutex> guard(m_attrMutex);
    m_neSynAttrs = attrs;
    return FM_OK;
}

int32_t CNorvSettingOP::getNESynAttr(std::list<FMNameValue_t>& attrs) {
    host::Journal("CNorvSettingOP::getNESynAttr");
    // The copy is made under the lock inside NESynAttrs; locking m_attrMutex here as well would
    // deadlock, as it is not recursive.
    attrs = NESynAttrs();
    return FM_OK;
}

int32_t CNorvSettingOP::setLctSyncSwitch(int on) {
    host::Journal("CNorvSettingOP::setLctSyncSwitch", std::to_string(on));
    m_lctSyncSwitch = on;
    return FM_OK;
}

int32_t CNorvSettingOP::getLctSyncSwitch(int& on) {
    host::Journal("CNorvSettingOP::getLctSyncSwitch");
    on = m_lctSyncSwitch;
    return FM_OK;
}

std::list<FMNameValue_t> CNorvSettingOP::NESynAttrs() const {
    std::lock_guard<std::mutex> guard(m_attrMutex);
    return m_neSynAttrs;
}

bool CNorvSettingOP::supportDynamicDuration() {
    return m_dynamicDuration;
}

bool CNorvSettingOP::getRaiseCorAlmFlag() {
    return m_raiseCorAlm;
}

int32_t CNorvSettingOP::getRaiseCorAlmChkInterval() {
    return m_raiseCorAlmInterval;
}

int32_t CNorvSettingOP::getRaiseCorAlmClearPeriod() {
    return m_raiseCorAlmClearPeriod;
}

int32_t CNorvSettingOP::getFilterNECycle() {
    return m_filterNECycle;
}

}  // namespace Norvfm
