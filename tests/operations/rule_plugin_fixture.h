// The rule-action tests: a fresh registry per test over the operation task's fixture, a current-alarm
// store that records what the operations asked of it, and rules on the alarms of NE 1001.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fm_persistence/event_log_mgr.h"
#include "fmtask/excute_rule_plugin.h"
#include "operations/operate_task_fixture.h"
#include "support/peers.h"

namespace Norvfm {
namespace test {

// One call of the store by an operation.
struct StoreCall {
    std::string operation;  // "ack", "unack", "clear" or "level"
    std::vector<int32_t> ids;
    long mode = 0;  // level redefinition only
    long value = 0;
};

// The current-alarm store, recording the calls of the four rule operations and of the query; a test
// may fix the order of the query's answer.
class RecordingStore : public CurAlmMgr {
  public:
    int32_t ackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                            FailMap_t& failMap) override {
        record({"ack", {ids.begin(), ids.end()}});
        return CurAlmMgr::ackAlarmByLogId(userId, time, ids, failMap);
    }
    int32_t unackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                              FailMap_t& failMap) override {
        record({"unack", {ids.begin(), ids.end()}});
        return CurAlmMgr::unackAlarmByLogId(userId, time, ids, failMap);
    }
    int32_t clearAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& logIds,
                              AlarmFilter& filter, AlmList& cleared, FailMap_t& failMap, long flag) override {
        record({"clear", {logIds.begin(), logIds.end()}});
        return CurAlmMgr::clearAlarmByLogId(userId, time, logIds, filter, cleared, failMap, flag);
    }
    int32_t levelRedefine(const std::list<int32_t>& ids, long mode, long value, FailMap_t& failMap) override {
        record({"level", {ids.begin(), ids.end()}, mode, value});
        return CurAlmMgr::levelRedefine(ids, mode, value, failMap);
    }
    int32_t queryAlarmIndex(const TargetConditionCode& condition, const std::vector<FieldSortItem_t>& sort,
                            int32_t option, std::deque<int32_t>& csns) override {
        {
            std::lock_guard<std::mutex> guard(m_callMutex);
            m_sorts.push_back(sort);
            m_options.push_back(option);
        }
        const int32_t result = CurAlmMgr::queryAlarmIndex(condition, sort, option, csns);
        if (m_order) csns = *m_order;
        return result;
    }

    // The query answers these csns in this order (before the first query).
    void SetOrder(std::deque<int32_t> order) { m_order = std::move(order); }
    std::vector<StoreCall> Calls() const {
        std::lock_guard<std::mutex> guard(m_callMutex);
        return m_calls;
    }
    std::vector<std::vector<FieldSortItem_t>> Sorts() const {
        std::lock_guard<std::mutex> guard(m_callMutex);
        return m_sorts;
    }
    std::vector<int32_t> Options() const {
        std::lock_guard<std::mutex> guard(m_callMutex);
        return m_options;
    }

  private:
    void record(StoreCall call) {
        std::lock_guard<std::mutex> guard(m_callMutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_callMutex;
    std::vector<StoreCall> m_calls;
    std::vector<std::vector<FieldSortItem_t>> m_sorts;
    std::vector<int32_t> m_options;
    std::optional<std::deque<int32_t>> m_order;
};

class RulePluginTest : public OperateTaskTest {
  protected:
    // The registry is released by HostTest's shutdown, with the rest of the library.
    void SetUp() override {
        OperateTaskTest::SetUp();
        auto store = std::make_unique<RecordingStore>();
        m_store = store.get();
        CurAlmMgr::Install(std::move(store));
        m_client = MakeClient("alice", 7, 321);
    }
    void TearDown() override {
        OperateTaskTest::TearDown();
        m_store = nullptr;
    }

    static CExcuteRulePluginMgr& Registry() { return *CExcuteRulePluginMgr::Instance(); }
    static std::vector<std::string> Names() { return CExcuteRulePluginMgrPeer::Names(Registry()); }
    static std::vector<std::string> BuiltInNames() {
        return {"clear", "confirm", "levelRedefine", "unConfirm"};
    }

    RecordingStore& Recorded() { return *m_store; }
    static CEventLogMgr& EventLog() { return *CEventLogMgr::instance(); }
    // An event-log row whose csn is its log id.
    static void AddEventRow(int32_t csn, const std::string& neOid = "1001") {
        EventLog().AddRow(Record(csn, neOid));
    }

    // A rule on the alarms of NE 1001, as the test's client.
    stExcuteRule Rule(const std::string& action, int32_t logType, std::list<std::string> params = {}) const {
        stExcuteRule rule;
        rule.clientInfo = m_client;
        rule.logType = logType;
        rule.condition.terms.push_back({TargetConditionCode::FIELD_NE, "1001"});
        rule.actionName = action;
        rule.params = std::move(params);
        return rule;
    }
    long Run(const std::string& action, int32_t logType, std::list<std::string> params = {}) {
        stExcuteRule rule = Rule(action, logType, std::move(params));
        return Registry().doAction(rule);
    }
    static size_t QueriesOf(const std::string& store) {
        return Journal(store == "cur" ? "CurAlmMgr::queryAlarmIndex" : "CEventLogMgr::queryIndex").size();
    }

    ClientOPInfo_t m_client;

  private:
    RecordingStore* m_store = nullptr;
};

// A plug-in of the host's: answers the scripted code and records the csns of each run.
class ScriptedPlugin : public CExcuteRulePlugin {
  public:
    explicit ScriptedPlugin(const std::string& name, long answer = 33000)
        : CExcuteRulePlugin(name), m_answer(answer) {}
    long excuteByIndex(stExcuteRule&, std::list<int32_t>& csns) override {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_runs.emplace_back(csns.begin(), csns.end());
        }
        return m_answer;
    }
    std::vector<std::vector<int32_t>> Runs() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_runs;
    }

  private:
    const long m_answer;
    mutable std::mutex m_mutex;
    std::vector<std::vector<int32_t>> m_runs;
};

}  // namespace test
}  // namespace Norvfm
