#include "fm_business/ne_auto_syn_attr_mgr.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CNEAutoSynAttrMgr, instance)

CNEAutoSynAttrMgr::~CNEAutoSynAttrMgr() = default;

void CNEAutoSynAttrMgr::delMO(const std::string& oid) {
    host::Journal("CNEAutoSynAttrMgr::delMO", oid);
}

int32_t CNEAutoSynAttrMgr::setNESynAttr(const std::list<FMNameValue_t>& attrs) {
    host::Journal("CNEAutoSynAttrMgr::setNESynAttr", std::to_string(attrs.size()));
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const FMNameValue_t& attr : attrs) m_table[attr.name] = attr.value;
    return FM_OK;
}

std::map<std::string, std::string> CNEAutoSynAttrMgr::Table() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_table;
}

}  // namespace Norvfm
