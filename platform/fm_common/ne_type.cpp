/*
 * Keeps two maps of NE types under one mutex: the type table, and the types in memory that readers
 * get as a copy. SetTypeTable changes the table alone, so getNeTypeMap shows the new content only
 * after InitNEType has run; addNewNEType writes both. The same mutex guards the trap-probe NEs and
 * the deleted FDNs.
 */
#include "fm_common/ne_type.h"

#include "call_journal.h"

namespace Norvfm {

namespace {
std::vector<int> KeysOf(const std::map<int, std::string>& types) {
    std::vector<int> keys;
    for (const auto& type : types) keys.push_back(type.first);
    return keys;
}
}  // namespace

FMHOST_DEFINE_SERVICE(CNEType, Instance)

CNEType::~CNEType() = default;

bool CNEType::isFromTrapProbe(const std::string& ne) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_trapProbeNEs.count(ne) > 0;
}

void CNEType::delMO(const std::string& neFdn) {
    host::Journal("CNEType::delMO", neFdn);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deleted.push_back(neFdn);
}

void CNEType::addNewNEType(const std::map<int, std::string>& types) {
    host::Journal("CNEType::addNewNEType", host::JoinItems(KeysOf(types)));
    // Logged before m_mutex is taken and for an empty map too, so AddedTypes also shows calls that
    // added nothing.
    m_added.Add(types);
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& type : types) {
        m_typeTable[type.first] = type.second;
        m_types[type.first] = type.second;
    }
}

void CNEType::InitNEType() {
    host::Journal("CNEType::InitNEType");
    std::lock_guard<std::mutex> guard(m_mutex);
    // Replaces the whole map, so a type that is not in the table disappears from memory.
    m_types = m_typeTable;
}

void CNEType::getNeTypeMap(std::map<int, std::string>& types) {
    std::lock_guard<std::mutex> guard(m_mutex);
    types = m_types;
}

void CNEType::SetFromTrapProbe(const std::string& ne, bool fromTrapProbe) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (fromTrapProbe)
        m_trapProbeNEs.insert(ne);
    else
        m_trapProbeNEs.erase(ne);
}

std::vector<std::string> CNEType::DeletedMOs() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_deleted;
}

void CNEType::SetTypeTable(const std::map<int, std::string>& types) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_typeTable = types;
}

}  // namespace Norvfm
