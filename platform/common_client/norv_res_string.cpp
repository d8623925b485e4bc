#include "common_client/norv_res_string.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(host::CResourceTexts, instance)

std::string NorvGetResString(const std::string& key, std::string& scratch) {
    if (!host::CResourceTexts::instance()->find(key, scratch)) scratch = key;
    return scratch;
}

// "%1" is the placeholder NorvGlobalUtils::NorvFormat fills.
host::CResourceTexts::CResourceTexts()
    : m_texts{{"Confirm_fault_alarm_succeeded", "%1 fault alarms confirmed"},
              {"Confirm_fault_alarm_partly_succeeded", "Fault alarms partly confirmed"},
              {"Confirm_failed", "Confirmation failed"},
              {"Database_operation_failed", "Database operation failed"},
              {"Parameters_invalid", "Invalid parameters"},
              {"Unknown_reason", "Unknown reason"},
              {"Fault_alarm", "Fault alarm"}} {}

host::CResourceTexts::~CResourceTexts() = default;

bool host::CResourceTexts::find(const std::string& key, std::string& text) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_texts.find(key);
    if (it == m_texts.end()) return false;
    text = it->second;
    return true;
}

void host::CResourceTexts::SetText(const std::string& key, const std::string& text) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_texts[key] = text;
}

void host::CResourceTexts::RemoveText(const std::string& key) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_texts.erase(key);
}

}  // namespace Norvfm
