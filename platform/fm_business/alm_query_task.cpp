#include "fm_business/alm_query_task.h"

#include <string>

#include "call_journal.h"

namespace Norvfm {

CAlmQueryTask* g_AlarmQueryTask = nullptr;

CAlmQueryTask::~CAlmQueryTask() = default;

void CAlmQueryTask::CloseClientQuery(int32_t sessionId) {
    host::Journal("CAlmQueryTask::CloseClientQuery", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_queries.erase(sessionId);
}

void CAlmQueryTask::OpenQuery(int32_t sessionId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_queries.insert(sessionId);
}

std::set<int32_t> CAlmQueryTask::OpenQueries() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_queries;
}

}  // namespace Norvfm
