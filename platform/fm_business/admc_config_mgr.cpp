#include "fm_business/admc_config_mgr.h"

#include "call_journal.h"
#include "fmtask/fail_map.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CADMCConfigMgr, instance)

CADMCConfigMgr::~CADMCConfigMgr() = default;

int32_t CADMCConfigMgr::getADMCRules(std::list<AlarmInfo_t>& alarms) const {
    host::Journal("CADMCConfigMgr::getADMCRules");
    std::lock_guard<std::mutex> guard(m_mutex);
    alarms.insert(alarms.end(), m_rules.begin(), m_rules.end());
    return FM_OK;
}

int32_t CADMCConfigMgr::manageADMCConfig(long opType, const std::list<AlarmInfo_t>& alarms,
                                         AlmFailMap_t& failMap) const {
    host::Journal("CADMCConfigMgr::manageADMCConfig", std::to_string(opType));
    AlmFailMap_t filed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(host::ADMCCall{opType, std::vector<AlarmInfo_t>(alarms.begin(), alarms.end())});
        if (opType != ADD_ADMC_CONFIG && alarms.empty()) m_rules.clear();
        for (const AlarmInfo_t& alarm : alarms) {
            auto failure = m_failures.find(alarm);
            if (failure != m_failures.end()) {
                addFailedId(filed, alarm, failure->second);
                continue;
            }
            if (opType == ADD_ADMC_CONFIG)
                m_rules.insert(alarm);
            else
                m_rules.erase(alarm);
        }
    }
    int32_t result = FM_OK;
    getBatchResult(filed, static_cast<int32_t>(alarms.size()), result);
    mergeFailMap(filed, failMap);
    return result;
}

void CADMCConfigMgr::Put(const AlarmInfo_t& alarm) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rules.insert(alarm);
}

void CADMCConfigMgr::FailManage(const AlarmInfo_t& alarm, int32_t code) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_failures[alarm] = code;
}

std::vector<AlarmInfo_t> CADMCConfigMgr::Stored() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::vector<AlarmInfo_t>(m_rules.begin(), m_rules.end());
}

std::vector<host::ADMCCall> CADMCConfigMgr::Calls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

}  // namespace Norvfm
