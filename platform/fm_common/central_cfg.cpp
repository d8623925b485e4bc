#include "fm_common/central_cfg.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CCentralCfg, instance)

CCentralCfg::~CCentralCfg() = default;

int32_t CCentralCfg::GetParamValue(const std::string& path, const std::string& key, std::string& value) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_values.find(std::make_pair(path, key));
    if (it == m_values.end()) return FM_FAIL;
    value = it->second;
    return FM_OK;
}

int32_t CCentralCfg::getDelNePolicy(bool& bDeleteAlarmLog, bool& bDeleteEventLog) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_delNePolicyResult == FM_OK) {
        bDeleteAlarmLog = m_deleteAlarmLog;
        bDeleteEventLog = m_deleteEventLog;
    }
    return m_delNePolicyResult;
}

void CCentralCfg::SetParamValue(const std::string& path, const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_values[std::make_pair(path, key)] = value;
}

void CCentralCfg::RemoveParamValue(const std::string& path, const std::string& key) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_values.erase(std::make_pair(path, key));
}

void CCentralCfg::SetDelNePolicy(bool bDeleteAlarmLog, bool bDeleteEventLog, int32_t result) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deleteAlarmLog = bDeleteAlarmLog;
    m_deleteEventLog = bDeleteEventLog;
    m_delNePolicyResult = result;
}

}  // namespace Norvfm
