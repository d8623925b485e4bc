#include "fm_persistence/alarm_operator_base.h"

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

CAlarmOperatorBase::CAlarmOperatorBase(const char* name) : m_name(name) {}

CAlarmOperatorBase::~CAlarmOperatorBase() = default;

int32_t CAlarmOperatorBase::SetDeleteStatusBusy() {
    m_deleteBusy = true;
    return FM_OK;
}

int32_t CAlarmOperatorBase::SetDeleteStatusIdle() {
    m_deleteBusy = false;
    return FM_OK;
}

void CAlarmOperatorBase::MODel(const std::string& oid, std::set<int32_t>& deletedIds) {
    host::Journal(std::string(m_name) + "::MODel", oid);
    std::vector<AlmPtr> removed;
    m_rows.RemoveIf([&](const AlmPtr& row) { return row && row->nefdn == oid; }, &removed);
    for (const AlmPtr& row : removed) deletedIds.insert(row->logId);
}

void CAlarmOperatorBase::deleteLink(const std::set<std::string>& linkOids) {
    std::set<std::string> linkFdns;
    for (const std::string& oid : linkOids) {
        std::string fdn;
        if (ProductCustomizeModuleManager::instance()->oid2Fdn(oid, fdn) == FM_OK) linkFdns.insert(fdn);
    }
    host::Journal(std::string(m_name) + "::deleteLink", host::JoinItems(linkOids));
    m_rows.RemoveIf([&](const AlmPtr& row) { return row && linkFdns.count(row->linkDn) > 0; });
}

}  // namespace Norvfm
