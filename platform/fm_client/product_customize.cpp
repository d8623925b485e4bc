#include "fm_client/product_customize.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(ProductCustomizeModuleManager, instance)

ProductCustomizeModuleManager::~ProductCustomizeModuleManager() = default;

int32_t ProductCustomizeModuleManager::oid2Fdn(const std::string& oid, std::string& fdn) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_fdnByOid.find(oid);
    fdn = it == m_fdnByOid.end() ? std::string() : it->second;
    return it == m_fdnByOid.end() ? FM_FAIL : FM_OK;
}

int32_t ProductCustomizeModuleManager::fdn2Oid(const std::string& fdn, std::string& oid) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_oidByFdn.find(fdn);
    oid = it == m_oidByFdn.end() ? std::string() : it->second;
    return it == m_oidByFdn.end() ? FM_FAIL : FM_OK;
}

void ProductCustomizeModuleManager::SetMapping(const std::string& oid, const std::string& fdn) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_fdnByOid[oid] = fdn;
    m_oidByFdn[fdn] = oid;
}

}  // namespace Norvfm
