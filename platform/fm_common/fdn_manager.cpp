#include "fm_common/fdn_manager.h"

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fm_moresource/fdn_splitter.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFdnManager, instance)

CFdnManager::~CFdnManager() = default;

void CFdnManager::GetIntFdnMap(const std::set<std::string>& texts, std::map<std::string, int32_t>& ids) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const std::string& text : texts) {
        auto it = m_idByFdn.find(text);
        if (it != m_idByFdn.end()) ids[text] = it->second;
    }
}

int32_t CFdnManager::GetIntFdn(const std::string& fdn) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_idByFdn.find(fdn);
    return it == m_idByFdn.end() ? -1 : it->second;
}

std::string CFdnManager::GetStrFdn(int32_t id) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_fdnById.find(id);
    return it == m_fdnById.end() ? std::string() : it->second;
}

void CFdnManager::GetIntFdnListLikeFdn(const std::string& fdn, std::set<int32_t>& ids) {
    const char splitter = CFDNSplitter::instance()->getSplitter();
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_idByFdn.lower_bound(fdn); it != m_idByFdn.end(); ++it) {
        const std::string& text = it->first;
        if (text.compare(0, fdn.size(), fdn) != 0) break;  // sorted: past every text that starts with it
        if (host::FdnLiesUnder(fdn, text, splitter)) ids.insert(it->second);
    }
}

void CFdnManager::DelFdn(const std::string& fdn) {
    host::Journal("CFdnManager::DelFdn", fdn);
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_idByFdn.find(fdn);
    if (it == m_idByFdn.end()) return;
    m_fdnById.erase(it->second);
    m_idByFdn.erase(it);
}

void CFdnManager::outPutMemInfo() {
    host::Journal("CFdnManager::outPutMemInfo");
    size_t held = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        held = m_idByFdn.size();
    }
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS, "CFdnManager::outPutMemInfo, fdns:%zu", held);
}

int32_t CFdnManager::RegisterFdn(const std::string& fdn) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_idByFdn.find(fdn);
    if (it != m_idByFdn.end()) return it->second;
    const int32_t id = m_nextId++;
    m_idByFdn[fdn] = id;
    m_fdnById[id] = fdn;
    return id;
}

}  // namespace Norvfm
