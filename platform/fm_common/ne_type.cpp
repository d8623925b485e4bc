#include "fm_common/ne_type.h"

#include "call_journal.h"

namespace Norvfm {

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

}  // namespace Norvfm
