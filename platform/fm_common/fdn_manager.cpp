#include "fm_common/fdn_manager.h"

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fm_common/fdn_move.h"
#include "fm_moresource/fdn_splitter.h"
#include "fmtask/result_codes.h"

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
    for (auto it = m_sortedFdns.lower_bound(fdn); it != m_sortedFdns.end(); ++it) {
        const std::string& text = *it;
        if (text.compare(0, fdn.size(), fdn) != 0) break;  // sorted: past every text that starts with it
        if (host::FdnLiesUnder(fdn, text, splitter)) ids.insert(m_idByFdn.at(text));
    }
}

void CFdnManager::DelFdn(const std::string& fdn) {
    host::Journal("CFdnManager::DelFdn", fdn);
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_idByFdn.find(fdn);
    if (it == m_idByFdn.end()) return;
    m_fdnById.erase(it->second);
    m_sortedFdns.erase(fdn);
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

int32_t CFdnManager::updateNefdnID(const FdnUpdateSource& change) {
    host::Journal("CFdnManager::updateNefdnID", change.newNeFdn);
    if (change.newNeFdn.empty()) return FM_FAIL;
    RegisterFdn(change.newNeFdn);
    return FM_OK;
}

void CFdnManager::backOldFdnIdForNefdnUpdate(const std::string& oldFdn) {
    host::Journal("CFdnManager::backOldFdnIdForNefdnUpdate", oldFdn);
    const char splitter = CFDNSplitter::instance()->getSplitter();
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_idByFdn)
        if (host::FdnLiesUnder(oldFdn, entry.first, splitter)) m_oldIdBackup[entry.first] = entry.second;
}

void CFdnManager::clearOldFdnIdBack() {
    host::Journal("CFdnManager::clearOldFdnIdBack");
    std::lock_guard<std::mutex> guard(m_mutex);
    m_oldIdBackup.clear();
}

void CFdnManager::updateNefdn(const FdnUpdateSource& change, std::map<int32_t, int32_t>& changed) {
    host::Journal("CFdnManager::updateNefdn", change.oldFdn + " " + change.newFdn);
    const char splitter = CFDNSplitter::instance()->getSplitter();
    std::lock_guard<std::mutex> guard(m_mutex);
    // Every moved name is taken out first, so a new name that is itself an old one (the new FDN
    // under the old) is not mistaken for a name that already had an id.
    std::map<std::string, int32_t> moved;
    for (auto it = m_idByFdn.begin(); it != m_idByFdn.end();) {
        std::string name = it->first;
        if (host::MoveFdnUnder(name, change.oldFdn, change.newFdn, splitter)) {
            moved[name] = it->second;
            m_sortedFdns.erase(it->first);
            it = m_idByFdn.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& entry : moved) {
        auto existing = m_idByFdn.find(entry.first);
        if (existing == m_idByFdn.end()) {
            m_idByFdn[entry.first] = entry.second;
            m_sortedFdns.insert(entry.first);
            m_fdnById[entry.second] = entry.first;
            continue;
        }
        m_fdnById.erase(entry.second);
        changed[entry.second] = existing->second;
    }
}

std::map<std::string, int32_t> CFdnManager::OldFdnIdBackup() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_oldIdBackup;
}

int32_t CFdnManager::RegisterFdn(const std::string& fdn) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_idByFdn.find(fdn);
    if (it != m_idByFdn.end()) return it->second;
    const int32_t id = m_nextId++;
    m_idByFdn[fdn] = id;
    m_sortedFdns.insert(fdn);
    m_fdnById[id] = fdn;
    return id;
}

}  // namespace Norvfm
