// The inner-rule tests: a fresh host with a database file of its own, rows seeded into
// "tbl_inner_corRule", a correlation task of one engine, and the table, registry and message
// records read back.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/rule_engine_mgr.h"
#include "fm_message/message_send_tool.h"
#include "fmtask/correlate_task.h"
#include "fmtask/result_codes.h"
#include "support/host_fixture.h"
#include "support/inner_rows.h"
#include "support/peers.h"
#include "support/temp_db.h"

namespace Norvfm {
namespace test {

class InnerRulesTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        CNorvSettingOP::instance()->setCorEngineNum(1);
        m_db = std::make_unique<TempDatabase>();
    }
    void TearDown() override {
        StopTask();
        HostTest::TearDown();
        m_db.reset();
    }

    // The task, created on first use with its rules loaded.
    static CCorrelateTask& Task() { return *CCorrelateTask::Instance(); }
    static void StopTask() {
        if (!CCorrelateTask::m_pInstance.load()) return;
        CCorrelateBuff::Instance(0)->setExitFlag(true);
        CCorrelateTask::Destroy();
    }

    static CCorRuleLog& Store() { return *CCorRuleLog::instance(); }
    static CRuleEngineMgr& Registry() { return *CRuleEngineMgr::instance(); }
    static void Seed(const std::list<InnerCorRuleAttr_t>& rows) {
        ASSERT_EQ(Store().SeedInnerRows(rows), FM_OK);
    }

    // `active` of the rule's row; -1 when there is none.
    long TableActive(int32_t ruleId) {
        return m_db->QueryLong("select active from tbl_inner_corRule where ruleId = " +
                               std::to_string(ruleId));
    }
    // The package's rules in memory, by id in list order; empty for an unknown package.
    static std::vector<int32_t> PackageIds(int32_t packageId) {
        std::list<CorrelateRule_t> rules;
        Task().getInnerCorRules(packageId, 1, {}, rules);
        std::vector<int32_t> ids;
        for (const CorrelateRule_t& rule : rules) ids.push_back(rule.ruleId.getRuleID());
        return ids;
    }
    // The flag byte of the first rule in memory with the id (-99 when there is none).
    static int FlagInMemory(int32_t ruleId) {
        std::map<std::string, CorrelateRule_t> rules;
        Task().getInnerCorRules(rules);
        for (const auto& entry : rules)
            if (entry.second.ruleId.getRuleID() == ruleId) return entry.second.active;
        return -99;
    }
    // How often the registry was asked the operation for the id.
    static int RegistryCalls(const std::string& operation, int32_t ruleId) {
        int count = 0;
        for (const RuleEngineCall& call : Registry().Calls())
            if (call.operation == operation && call.ids == std::vector<int32_t>{ruleId}) ++count;
        return count;
    }
    // The registry's sorts of a non-empty list (the user rules' load may sort an empty one).
    static std::vector<std::vector<int32_t>> SortCalls() {
        std::vector<std::vector<int32_t>> sorts;
        for (const RuleEngineCall& call : Registry().Calls())
            if (call.operation == "sortRules" && !call.ids.empty()) sorts.push_back(call.ids);
        return sorts;
    }
    // Other-notify messages of kind 66 sent so far.
    static size_t InnerRuleMessages() {
        size_t count = 0;
        for (const CFMMessageSendTool::OtherNotify& notify :
             CFMMessageSendTool::instance()->OtherNotifies().Recent())
            if (notify.kind == 66 && notify.code == -1 && notify.session == -1 && notify.text.empty())
                ++count;
        return count;
    }

    std::unique_ptr<TempDatabase> m_db;
};

}  // namespace test
}  // namespace Norvfm
