#include "fm_common/rec_string_map.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CRecStringMap, Instance)

CRecStringMap::~CRecStringMap() = default;

std::string CRecStringMap::getnefdnOIDName(const std::string& neOid) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_neNames.find(neOid);
    return it == m_neNames.end() ? std::string(" ") : it->second;
}

void CRecStringMap::setfdnOIDName(const std::string& oid, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_moNames[oid] = name;
}

void CRecStringMap::setnefdnOIDName(const std::string& oid, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_neNames[oid] = name;
}

void CRecStringMap::setlinkfdnOIDName(const std::string& oid, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_linkNames[oid] = name;
}

void CRecStringMap::deleteNEMO(const std::string& oid) {
    host::Journal("CRecStringMap::deleteNEMO", oid);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_neNames.erase(oid);
    m_moNames.erase(oid);
}

void CRecStringMap::deleteLinkMO(const std::string& oid) {
    host::Journal("CRecStringMap::deleteLinkMO", oid);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_linkNames.erase(oid);
}

void CRecStringMap::deleteMO(const std::string& oid) {
    host::Journal("CRecStringMap::deleteMO", oid);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_moNames.erase(oid);
}

void CRecStringMap::modifyMO(const std::string& oid) {
    host::Journal("CRecStringMap::modifyMO", oid);
}

bool CRecStringMap::HasName(const std::string& oid) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_moNames.count(oid) || m_neNames.count(oid) || m_linkNames.count(oid);
}

bool CRecStringMap::isAlmLevelValid(char level) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_almLevels.count(level) > 0;
}

void CRecStringMap::SetAlmLevels(const std::set<int>& levels) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_almLevels = levels;
}

}  // namespace Norvfm
