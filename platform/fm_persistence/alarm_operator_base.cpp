#include "fm_persistence/alarm_operator_base.h"

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fm_common/fdn_move.h"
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

int32_t CAlarmOperatorBase::updateNefdn(int32_t oldNeFdnId, int32_t newNeFdnId,
                                        const std::set<int32_t>& fdnIds, int32_t newNeType) {
    host::Journal(std::string(m_name) + "::updateNefdn",
                  std::to_string(oldNeFdnId) + " " + std::to_string(newNeFdnId));
    m_nefdnUpdates.Add(NefdnUpdate{oldNeFdnId, newNeFdnId, fdnIds, newNeType});
    // A changed row is a new record: a reader holding the old handle keeps what it read.
    m_rows.ForEach([&](AlmPtr& row) {
        if (!row) return;
        if (row->intFdnIds.getValue(0, FDN_ID_COL_NE) != oldNeFdnId &&
            fdnIds.count(row->intFdnIds.getValue(0, FDN_ID_COL_MO)) == 0)
            return;
        AlmPtr moved(new AlmRecord_t(*row));
        moved->intFdnIds.setValue(0, FDN_ID_COL_NE, newNeFdnId);
        row = moved;
    });
    return FM_OK;
}

int32_t CAlarmOperatorBase::updateFDNID(const std::map<int32_t, int32_t>& changed) {
    host::Journal(std::string(m_name) + "::updateFDNID", std::to_string(changed.size()));
    m_fdnIdUpdates.Add(changed);
    m_rows.ForEach([&](AlmPtr& row) {
        if (!row) return;
        AlmPtr moved(new AlmRecord_t(*row));
        if (host::RemapFdnIds(*moved, changed)) row = moved;
    });
    return FM_OK;
}

}  // namespace Norvfm
