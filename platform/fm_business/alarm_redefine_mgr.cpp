#include "fm_business/alarm_redefine_mgr.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlarmRedefineMgr, instance)

CAlarmRedefineMgr::~CAlarmRedefineMgr() = default;

void CAlarmRedefineMgr::delMO(const std::string& oid) {
    host::Journal("CAlarmRedefineMgr::delMO", oid);
}

int32_t CAlarmRedefineMgr::getAlarmRedefineAttrs(const ClientOPInfo_t& client,
                                                 std::list<CAlarmRedefineAttr>& rules,
                                                 std::list<std::string>& texts) {
    host::Journal("CAlarmRedefineMgr::getAlarmRedefineAttrs", std::to_string(client.userId));
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const StoredRule& stored : m_rules) {
        const bool visible = client.userId == FM_SYSTEM_USER_ID || stored.visibleTo.empty() ||
                             stored.visibleTo.count(client.userId) != 0;
        if (!visible) continue;
        rules.push_back(stored.rule);
        texts.push_back(stored.text);
    }
    return FM_OK;
}

void CAlarmRedefineMgr::AddRule(const CAlarmRedefineAttr& rule, const std::string& text,
                                const std::set<int32_t>& visibleTo) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rules.push_back(StoredRule{rule, text, visibleTo});
}

}  // namespace Norvfm
