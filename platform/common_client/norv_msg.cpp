#include "common_client/norv_msg.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(NorvMsg, instance)

NorvMsg::~NorvMsg() = default;

std::string NorvMsg::getMsg(const std::string& path, const std::string& item) {
    return instance()->lookup(path, item);
}

std::string NorvMsg::lookup(const std::string& path, const std::string& item) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_texts.find(std::make_pair(path, item));
    return it == m_texts.end() ? std::string() : it->second;
}

void NorvMsg::SetMsg(const std::string& path, const std::string& item, const std::string& text) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_texts[std::make_pair(path, item)] = text;
}

}  // namespace Norvfm
