#include "fm_business/alm_knowlg_log.h"

#include <algorithm>

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlmKnowlgLog, instance)

CAlmKnowlgLog::~CAlmKnowlgLog() = default;

void CAlmKnowlgLog::record(const char* operation, const std::list<AlmKnowlg_t>& entries, int32_t flag) {
    host::Journal(std::string("CAlmKnowlgLog::") + operation, std::to_string(entries.size()));
    m_calls.push_back(
        host::KnowlgCall{operation, std::vector<AlmKnowlg_t>(entries.begin(), entries.end()), flag});
}

int32_t CAlmKnowlgLog::add(const std::list<AlmKnowlg_t>& entries, AlmFailMap_t&) {
    std::lock_guard<std::mutex> guard(m_mutex);
    record("add", entries, 0);
    m_entries.reserve(m_entries.size() + entries.size());
    for (const AlmKnowlg_t& entry : entries) m_entries.emplace(entry.alarm, entry.text);
    return FM_OK;
}

int32_t CAlmKnowlgLog::del(const std::list<AlmKnowlg_t>& entries, AlmFailMap_t&) {
    std::lock_guard<std::mutex> guard(m_mutex);
    record("del", entries, 0);
    for (const AlmKnowlg_t& entry : entries) m_entries.erase(entry.alarm);
    return FM_OK;
}

int32_t CAlmKnowlgLog::Query(const std::list<AlarmInfo_t>& alarms, std::list<AlmKnowlg_t>& entries) {
    host::Journal("CAlmKnowlgLog::Query", std::to_string(alarms.size()));
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const AlarmInfo_t& alarm : alarms) {
        auto it = m_entries.find(alarm);
        if (it != m_entries.end()) entries.push_back(AlmKnowlg_t{alarm, it->second});
    }
    return FM_OK;
}

int32_t CAlmKnowlgLog::Update(const std::list<AlmKnowlg_t>& entries, int32_t flag, AlmFailMap_t& failMap) {
    std::lock_guard<std::mutex> guard(m_mutex);
    record("Update", entries, flag);
    int32_t result = FM_OK;
    for (const AlmKnowlg_t& entry : entries) {
        auto failure = m_updateFailures.find(entry.alarm);
        if (failure != m_updateFailures.end()) {
            addFailedId(failMap, entry.alarm, failure->second);
            result = FM_FAIL;
            continue;
        }
        m_entries[entry.alarm] = entry.text;
    }
    return result;
}

void CAlmKnowlgLog::FailUpdate(const AlarmInfo_t& alarm, int32_t code) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_updateFailures[alarm] = code;
}

void CAlmKnowlgLog::Put(const AlmKnowlg_t& entry) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries[entry.alarm] = entry.text;
}

std::vector<AlmKnowlg_t> CAlmKnowlgLog::Stored() const {
    std::vector<AlmKnowlg_t> entries;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& entry : m_entries) entries.push_back(AlmKnowlg_t{entry.first, entry.second});
    }
    std::sort(entries.begin(), entries.end(),
              [](const AlmKnowlg_t& a, const AlmKnowlg_t& b) { return a.alarm < b.alarm; });
    return entries;
}

std::vector<host::KnowlgCall> CAlmKnowlgLog::Calls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

}  // namespace Norvfm
