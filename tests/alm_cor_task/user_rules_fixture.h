// The user-rule tests: a fresh host, a correlation task of one engine, rules by their text, and the
// store's, the registry's and the audit's records.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fm_common/fm_audit.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_correlate_hm/rule_engine_mgr.h"
#include "fmtask/correlate_task.h"
#include "support/clients.h"
#include "support/host_fixture.h"
#include "support/peers.h"

namespace Norvfm {
namespace test {

// A rule text with one object condition per FDN.
inline std::string MoRuleText(const std::vector<std::string>& fdns) {
    std::string text = "<rule>";
    for (const std::string& fdn : fdns) text += "<condition kind=\"2\" fdn=\"" + fdn + "\"/>";
    return text + "</rule>";
}

inline CorrelateRule_t MakeRule(const std::string& text, int8_t active = COR_RULE_ACTIVE, int32_t id = 0) {
    CorrelateRule_t rule;
    rule.ruleId.setAdvRuleID(id);
    rule.ruleText = text;
    rule.active = active;
    return rule;
}

inline std::vector<int32_t> IdsOfRules(const std::list<CorrelateRule_t>& rules) {
    std::vector<int32_t> ids;
    for (const CorrelateRule_t& rule : rules) ids.push_back(rule.ruleId.getRuleID());
    return ids;
}

class UserRulesTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        CNorvSettingOP::instance()->setCorEngineNum(1);
        ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
        ProductCustomizeModuleManager::instance()->SetMapping("1010", "NE=10");
        m_client = MakeClient("alice");
    }
    void TearDown() override {
        StopTask();
        HostTest::TearDown();
    }

    // The task, created on first use with its rules registered.
    static const CCorrelateTask& Task() { return *CCorrelateTask::Instance(); }
    // The host's stop: the engine buffer's exit flag, then Destroy.
    static void StopTask() {
        if (!CCorrelateTaskPeer::Alive()) return;
        CCorrelateBuff::Instance(0)->setExitFlag(true);
        CCorrelateTask::Destroy();
    }

    // Creates the task and marks where its creation's calls end.
    void StartTask() {
        Task();
        m_journalMark = host::CallJournal::instance()->Calls().size();
        m_registryMark = Registry().Calls().size();
    }
    // The journal's calls with the prefix, and the registry's calls, since StartTask.
    std::vector<std::string> JournalSinceStart(const std::string& prefix) const {
        const std::vector<std::string> calls = host::CallJournal::instance()->Calls();
        std::vector<std::string> matching;
        for (size_t i = m_journalMark; i < calls.size(); ++i)
            if (calls[i].compare(0, prefix.size(), prefix) == 0) matching.push_back(calls[i]);
        return matching;
    }
    std::vector<RuleEngineCall> RegistryCallsSinceStart() const {
        const std::vector<RuleEngineCall> calls = Registry().Calls();
        return std::vector<RuleEngineCall>(calls.begin() + static_cast<long>(m_registryMark), calls.end());
    }

    static CCorRuleLog& Store() { return *CCorRuleLog::instance(); }
    static CRuleEngineMgr& Registry() { return *CRuleEngineMgr::instance(); }

    static int32_t Seed(const std::string& text, int8_t active = COR_RULE_ACTIVE, int32_t id = 0) {
        return Store().SeedRule(MakeRule(text, active, id));
    }
    static int8_t StoredFlag(int32_t id) {
        CorrelateRule_t rule;
        EXPECT_TRUE(Store().FindRule(id, rule)) << "rule " << id;
        return rule.active;
    }
    static std::vector<std::string> Journal(const std::string& prefix) {
        return host::CallJournal::instance()->CallsOf(prefix);
    }
    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }
    // The registry's calls as "addRule 3", "delRule 3", "sortRules 1,2".
    static std::vector<std::string> RegistryTrail() {
        std::vector<std::string> trail;
        for (const RuleEngineCall& call : Registry().Calls())
            trail.push_back(call.operation + " " + host::JoinItems(call.ids));
        return trail;
    }

    ClientOPInfo_t m_client;
    size_t m_journalMark = 0;
    size_t m_registryMark = 0;
};

}  // namespace test
}  // namespace Norvfm
