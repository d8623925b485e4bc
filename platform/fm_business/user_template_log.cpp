#include "fm_business/user_template_log.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CUserTemplateLog, Instance)

CUserTemplateLog::~CUserTemplateLog() = default;

int32_t CUserTemplateLog::DelUserTemplate(ClientOPInfo_t& opInfo, std::list<templateName_t>& names,
                                          int32_t& count) {
    host::Journal("CUserTemplateLog::DelUserTemplate", opInfo.clientName);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deletions.push_back({opInfo.clientName, opInfo.userId});
    std::set<std::string>& held = m_templates[opInfo.userId];
    if (names.empty()) {
        count = static_cast<int32_t>(held.size());
        held.clear();
    } else {
        count = 0;
        for (const templateName_t& name : names) count += static_cast<int32_t>(held.erase(name.name));
    }
    if (held.empty()) m_templates.erase(opInfo.userId);
    return FM_OK;
}

void CUserTemplateLog::AddTemplate(int32_t userId, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_templates[userId].insert(name);
}

std::set<std::string> CUserTemplateLog::Templates(int32_t userId) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_templates.find(userId);
    return found == m_templates.end() ? std::set<std::string>() : found->second;
}

std::vector<CUserTemplateLog::Deletion> CUserTemplateLog::Deletions() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_deletions;
}

}  // namespace Norvfm
