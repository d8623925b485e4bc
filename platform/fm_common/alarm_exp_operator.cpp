#include "fm_common/alarm_exp_operator.h"

#include <algorithm>

#include "call_journal.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {

// Files this call's failures into the caller's map; the result is their batch result over the
// items given.
int32_t FileFailures(const AlmFailMap_t& filed, size_t given, AlmFailMap_t& failMap) {
    int32_t result = FM_OK;
    getBatchResult(filed, static_cast<int32_t>(given), result);
    mergeFailMap(filed, failMap);
    return result;
}

}  // namespace

FMHOST_DEFINE_SERVICE(CAlarmExpOperator, instance)

CAlarmExpOperator::~CAlarmExpOperator() = default;

int32_t CAlarmExpOperator::addOrUpdate(const std::list<AlmExp_t>& exps, std::list<AlarmInfo_t>& alarms,
                                       std::list<AlmExp_t>& added, std::list<AlmExp_t>& updated) {
    host::Journal("CAlarmExpOperator::addOrUpdate", std::to_string(exps.size()));
    const int32_t now = GetCurrentUtcTime();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_exps.reserve(m_exps.size() + exps.size());
    for (AlmExp_t exp : exps) {
        exp.changeTime = now;
        exp.deleted = false;
        auto it = m_exps.find(exp.alarm);
        const bool live = it != m_exps.end() && !it->second.deleted;
        (live ? updated : added).push_back(exp);
        alarms.push_back(exp.alarm);
        m_exps[exp.alarm] = exp;
    }
    return FM_OK;
}

int32_t CAlarmExpOperator::add(const std::list<AlmExp_t>& exps, AlmFailMap_t& failMap,
                               std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& added) {
    host::Journal("CAlarmExpOperator::add", std::to_string(exps.size()));
    const int32_t now = GetCurrentUtcTime();
    AlmFailMap_t filed;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_exps.reserve(m_exps.size() + exps.size());
    for (const AlmExp_t& exp : exps) {
        auto placed = m_exps.try_emplace(exp.alarm, exp);
        AlmExp_t& stored = placed.first->second;
        if (!placed.second) {
            if (!stored.deleted) {
                addFailedId(filed, exp.alarm, FM_PARA_ERROR);
                continue;
            }
            stored = exp;  // a deleted experience is added again
        }
        stored.changeTime = now;
        stored.deleted = false;
        added.push_back(stored);
        alarms.push_back(exp.alarm);
    }
    return FileFailures(filed, exps.size(), failMap);
}

int32_t CAlarmExpOperator::del(const std::list<AlmExp_t>& exps, std::list<AlarmInfo_t>& alarms,
                               AlmFailMap_t& failMap, std::list<AlmExp_t>& deleted) {
    host::Journal("CAlarmExpOperator::del", std::to_string(exps.size()));
    const int32_t now = GetCurrentUtcTime();
    AlmFailMap_t filed;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const AlmExp_t& exp : exps) {
        auto it = m_exps.find(exp.alarm);
        if (it == m_exps.end() || it->second.deleted) {
            addFailedId(filed, exp.alarm, FM_REC_NOT_FOUND);
            continue;
        }
        it->second.deleted = true;
        it->second.changeTime = now;
        deleted.push_back(it->second);
        alarms.push_back(exp.alarm);
    }
    return FileFailures(filed, exps.size(), failMap);
}

int32_t CAlarmExpOperator::cleanDeletedAlarmExp(int32_t timeStamp, std::list<AlarmInfo_t>& alarms,
                                                AlmFailMap_t&, std::list<AlmExp_t>& deleted) {
    host::Journal("CAlarmExpOperator::cleanDeletedAlarmExp", std::to_string(timeStamp));
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<AlmExp_t> doomed;
    for (const auto& entry : m_exps)
        if (entry.second.deleted && entry.second.changeTime <= timeStamp) doomed.push_back(entry.second);
    std::sort(doomed.begin(), doomed.end(),
              [](const AlmExp_t& a, const AlmExp_t& b) { return a.alarm < b.alarm; });
    for (const AlmExp_t& exp : doomed) {
        m_exps.erase(exp.alarm);
        deleted.push_back(exp);
        alarms.push_back(exp.alarm);
    }
    return FM_OK;
}

int32_t CAlarmExpOperator::update(const std::list<AlmExp_t>& exps, AlmFailMap_t& failMap,
                                  std::list<AlmExp_t>& updated) {
    host::Journal("CAlarmExpOperator::update", std::to_string(exps.size()));
    const int32_t now = GetCurrentUtcTime();
    AlmFailMap_t filed;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (AlmExp_t exp : exps) {
        auto it = m_exps.find(exp.alarm);
        if (it == m_exps.end() || it->second.deleted) {
            addFailedId(filed, exp.alarm, FM_REC_NOT_FOUND);
            continue;
        }
        exp.changeTime = now;
        exp.deleted = false;
        it->second = exp;
        updated.push_back(exp);
    }
    return FileFailures(filed, exps.size(), failMap);
}

int32_t CAlarmExpOperator::reload(const std::list<int32_t>& ids, std::list<CAlarmRedefineAttr> rules,
                                  std::list<AlmExp_t>& added, std::list<AlmExp_t>& updated,
                                  std::list<AlmExp_t>& deleted, std::list<AlarmInfo_t>& alarms) {
    host::Journal("CAlarmExpOperator::reload", host::JoinItems(ids));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_reloadCalls.push_back(host::ReloadCall{ids, std::move(rules)});
    added.insert(added.end(), m_reloadAnswer.added.begin(), m_reloadAnswer.added.end());
    updated.insert(updated.end(), m_reloadAnswer.updated.begin(), m_reloadAnswer.updated.end());
    deleted.insert(deleted.end(), m_reloadAnswer.deleted.begin(), m_reloadAnswer.deleted.end());
    alarms.insert(alarms.end(), m_reloadAnswer.alarms.begin(), m_reloadAnswer.alarms.end());
    return m_reloadAnswer.result;
}

int32_t CAlarmExpOperator::batchSendExpEvent(int type, const std::list<AlmExp_t>& exps) {
    host::Journal("CAlarmExpOperator::batchSendExpEvent", std::to_string(type));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_events.push_back(host::SentExpEvent{type, std::vector<AlmExp_t>(exps.begin(), exps.end())});
    return FM_OK;
}

void CAlarmExpOperator::applyNewAlarmName(std::list<AlmExp_t>& exps) {
    host::Journal("CAlarmExpOperator::applyNewAlarmName", std::to_string(exps.size()));
    std::lock_guard<std::mutex> guard(m_mutex);
    for (AlmExp_t& exp : exps) {
        auto it = m_names.find(exp.alarm);
        if (it != m_names.end()) exp.name = it->second;
    }
}

int32_t CAlarmExpOperator::queryAlarmClearType(const std::list<AlarmInfo_t>& alarms,
                                               std::list<int32_t>& clearTypes) {
    host::Journal("CAlarmExpOperator::queryAlarmClearType", std::to_string(alarms.size()));
    std::lock_guard<std::mutex> guard(m_mutex);
    int32_t result = FM_OK;
    for (const AlarmInfo_t& alarm : alarms) {
        auto it = m_exps.find(alarm);
        if (it == m_exps.end() || it->second.deleted) {
            result = FM_REC_NOT_FOUND;
            continue;
        }
        clearTypes.push_back(it->second.clearType);
    }
    return result;
}

int32_t CAlarmExpOperator::getAlarmName(const AlarmInfo_t& alarm, std::string& name) {
    host::Journal("CAlarmExpOperator::getAlarmName",
                  std::to_string(alarm.GroupID) + "," + std::to_string(alarm.AlarmID));
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_exps.find(alarm);
    if (it == m_exps.end() || it->second.deleted) return FM_REC_NOT_FOUND;
    auto current = m_names.find(alarm);
    name = current != m_names.end() ? current->second : it->second.name;
    return FM_OK;
}

int32_t CAlarmExpOperator::getAlmStaticInfo(const AlarmInfo_t& alarm, AlmExp_t& exp) {
    host::Journal("CAlarmExpOperator::getAlmStaticInfo",
                  std::to_string(alarm.GroupID) + "," + std::to_string(alarm.AlarmID));
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_exps.find(alarm);
    if (it == m_exps.end() || it->second.deleted) return FM_REC_NOT_FOUND;
    exp = it->second;
    return FM_OK;
}

void CAlarmExpOperator::Put(const AlmExp_t& exp) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_exps[exp.alarm] = exp;
}

bool CAlarmExpOperator::Find(const AlarmInfo_t& alarm, AlmExp_t& exp) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_exps.find(alarm);
    if (it == m_exps.end()) return false;
    exp = it->second;
    return true;
}

std::vector<AlmExp_t> CAlarmExpOperator::Stored() const {
    std::vector<AlmExp_t> exps;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        exps.reserve(m_exps.size());
        for (const auto& entry : m_exps) exps.push_back(entry.second);
    }
    std::sort(exps.begin(), exps.end(),
              [](const AlmExp_t& a, const AlmExp_t& b) { return a.alarm < b.alarm; });
    return exps;
}

void CAlarmExpOperator::SetAlarmName(const AlarmInfo_t& alarm, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_names[alarm] = name;
}

void CAlarmExpOperator::ScriptReload(const host::ReloadAnswer& answer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_reloadAnswer = answer;
}

std::vector<host::ReloadCall> CAlarmExpOperator::ReloadCalls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_reloadCalls;
}

std::vector<host::SentExpEvent> CAlarmExpOperator::SentEvents() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_events;
}

}  // namespace Norvfm
