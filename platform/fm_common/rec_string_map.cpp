/*
 * Caches names by oid in three separate maps, for NEs, links and other MOs, next to the alarm
 * levels and link types, with one mutex over them all. A setter logs the rename and overwrites the
 * name in its own map; the deletes journal the call and erase. One oid may have a name in several
 * maps, so HasName and NamesOf look in all three.
 */
#include "fm_common/rec_string_map.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CRecStringMap, Instance)

CRecStringMap::~CRecStringMap() = default;

std::string CRecStringMap::getnefdnOIDName(const std::string& neOid) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_neNames.find(neOid);
    // An NE stored with an empty name yields an empty string, so it can be told from an unknown
    // one.
    return it == m_neNames.end() ? std::string(" ") : it->second;
}

void CRecStringMap::setfdnOIDName(const std::string& oid, const std::string& name) {
    // Logged even when the name stays the same, so Renames shows the calls rather than the
    // differences.
    m_renames.Add(Rename{"setfdnOIDName", oid, name});
    std::lock_guard<std::mutex> guard(m_mutex);
    m_moNames[oid] = name;
}

void CRecStringMap::setnefdnOIDName(const std::string& oid, const std::string& name) {
    m_renames.Add(Rename{"setnefdnOIDName", oid, name});
    std::lock_guard<std::mutex> guard(m_mutex);
    m_neNames[oid] = name;
}

void CRecStringMap::setlinkfdnOIDName(const std::string& oid, const std::string& name) {
    m_renames.Add(Rename{"setlinkfdnOIDName", oid, name});
    std::lock_guard<std::mutex> guard(m_mutex);
    m_linkNames[oid] = name;
}

void CRecStringMap::deleteNEMO(const std::string& oid) {
    host::Journal("CRecStringMap::deleteNEMO", oid);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_neNames.erase(oid);
    // The same oid may also have been named through setfdnOIDName, so both names go; a link name
    // under it stays.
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

CRecStringMap::Names CRecStringMap::NamesOf(const std::string& oid) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto find = [&oid](const std::map<std::string, std::string>& names) {
        auto it = names.find(oid);
        return it == names.end() ? std::string() : it->second;
    };
    return Names{find(m_moNames), find(m_neNames), find(m_linkNames)};
}

bool CRecStringMap::isAlmLevelValid(char level) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // The char counts by its numeric value: with the default levels, 1 is valid but the character
    // '1' (49 in ASCII) is not.
    return m_almLevels.count(level) > 0;
}

int32_t CRecStringMap::GetAlmLevelCfg(std::vector<std::string>& levels) {
    host::Journal("CRecStringMap::GetAlmLevelCfg");
    std::lock_guard<std::mutex> guard(m_mutex);
    // Texts already in the caller's vector stay in front; a second call with the same vector
    // repeats the levels.
    levels.insert(levels.end(), m_almLevelTexts.begin(), m_almLevelTexts.end());
    return FM_OK;
}

int32_t CRecStringMap::getAllLinkTypeInfo(std::map<ProductLinkType_t, std::string>& linkTypes) {
    host::Journal("CRecStringMap::getAllLinkTypeInfo");
    std::lock_guard<std::mutex> guard(m_mutex);
    // insert does not overwrite, so a key already in the caller's map keeps its name.
    linkTypes.insert(m_linkTypes.begin(), m_linkTypes.end());
    return FM_OK;
}

void CRecStringMap::SetAlmLevelTexts(const std::vector<std::string>& texts) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_almLevelTexts = texts;
}

void CRecStringMap::SetLinkTypes(const std::map<ProductLinkType_t, std::string>& linkTypes) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_linkTypes = linkTypes;
}

void CRecStringMap::SetAlmLevels(const std::set<int>& levels) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_almLevels = levels;
}

}  // namespace Norvfm
