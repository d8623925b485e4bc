// Fault doubles the tests share: install one in place of a host service (or hold a host call) to
// see how the library answers a refusal, a stop, an exception or a call that does not return.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "em_client/event_channel.h"
#include "fm_common/central_cfg.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/fdn_manager.h"
#include "fm_common/fm_audit.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/task_buf_mgr.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_correlate_hm/product_alarm_process.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_persistence/merge_match_mgr.h"
#include "fmdb_common/service_flag.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/excute_rule_plugin.h"
#include "fmtask/fm_msg_pack.h"
#include "fmtask/result_codes.h"
#include "support/fake_os.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {

// A task manager whose PutMsg throws: it takes no message pack.
class ThrowingTaskMgr : public CFMTaskMgr {
  public:
    int32_t PutMsg(CFMMsgPack*) override { throw std::runtime_error("task manager down"); }
};

// A security service that throws on every right check.
class ThrowingRightCheck : public CFMAudit {
  public:
    int32_t RightCheckAndFailAudit(const std::string&, const SMCommon::SecurityToken&) override {
        throw std::runtime_error("security service down");
    }
};

// An event channel that lets no supplier connect.
class RefusingChannel : public Norvem::host::EventChannel {
  public:
    bool connectSupplier(int, bool, int) override { return false; }
};

// A service flag that reports running for the first `running` checks and stopping from then on.
class StopsAfter : public CFMServiceFlag {
  public:
    explicit StopsAfter(int running = 0) : m_running(running) {}
    int getServiceStatus() override { return m_running-- > 0 ? FM_SERVICE_RUNNING : FM_SERVICE_STOPPING; }

  private:
    std::atomic<int> m_running;
};

// Pauses as the fake os does; the service starts stopping during each pause.
class StoppingOs : public FakeOs {
  public:
    void Sleep(uint32_t milliseconds) override {
        FakeOs::Sleep(milliseconds);
        CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    }
};

// A current-alarm store whose writes throw.
class ThrowingStore : public CurAlmMgr {
  public:
    int32_t ackAlarmByLogId(int32_t, int32_t, const std::list<int32_t>&, FailMap_t&) override { Down(); }
    int32_t unackAlarmByLogId(int32_t, int32_t, const std::list<int32_t>&, FailMap_t&) override { Down(); }
    int32_t autoAckAlarm(AlarmFilter&, long&) override { Down(); }
    int32_t clearAlarmByLogId(int32_t, int32_t, const std::list<int32_t>&, AlarmFilter&, AlmList&, FailMap_t&,
                              long) override {
        Down();
    }

  private:
    [[noreturn]] static void Down() { throw std::runtime_error("store down"); }
};

// An event sender whose pushes throw for the chosen calls (counted from 1).
class ThrowingEventSender : public CCommonEventSender {
  public:
    explicit ThrowingEventSender(std::vector<int> failing) : m_failing(std::move(failing)) {}
    int32_t pushEvent(Norvem::EventSupplierProxy* proxy, Norvem::EventBase& event,
                      const std::string& caller) override {
        const int call = ++m_calls;
        for (int failing : m_failing)
            if (failing == call) throw std::runtime_error("event service down");
        return CCommonEventSender::pushEvent(proxy, event, caller);
    }

  private:
    std::vector<int> m_failing;
    std::atomic<int> m_calls{0};
};

// Holds the thread that makes a host call until the test releases it: the double's call runs Hold(),
// the test waits on `entered`, looks, then counts `release` down.
struct HeldCall {
    void Hold() {
        entered.CountDown();
        release.Wait();
    }
    Latch entered{1};
    Latch release{1};
};

// Counts the calls of the failing operation.
struct CallCount {
    std::atomic<long> calls{0};
};

class ThrowingFdnManager : public CFdnManager, public CallCount {
  public:
    void GetIntFdnMap(const std::set<std::string>&, std::map<std::string, int32_t>&) override {
        ++calls;
        throw std::runtime_error("fdn lookup failed");
    }
};

class ThrowingEventLog : public CEventLogMgr, public CallCount {
  public:
    int32_t addRecords(AlmList&) override {
        ++calls;
        throw std::runtime_error("event log failed");
    }
};

class ThrowingClearMatch : public CFMClearMatchMgr, public CallCount {
  public:
    int32_t processEvent(int, const std::list<FMNameValue_t>&) override {
        ++calls;
        throw std::runtime_error("clear matching failed");
    }
};

class ThrowingPostProcess : public CFMMessageSendTool, public CallCount {
  public:
    int32_t sendEventPostProcessMessage(int, AlmList&) override {
        ++calls;
        throw std::runtime_error("post-processing failed");
    }
};

class ThrowingAlarmProcess : public ProductAlarmProcessImpl, public CallCount {
  public:
    int32_t handleAlarm(int, AlmList&) override {
        ++calls;
        throw std::runtime_error("alarm processing failed");
    }
};

class ThrowingCentralCfg : public CCentralCfg, public CallCount {
  public:
    int32_t GetParamValue(const std::string&, const std::string&, std::string&) override {
        ++calls;
        throw std::runtime_error("configuration failed");
    }
};

// The settings service whose engine count (or rule-exist time) throws.
class ThrowingSettings : public CNorvSettingOP, public CallCount {
  public:
    explicit ThrowingSettings(bool engineCount, bool ruleExistTime)
        : m_engineCount(engineCount), m_ruleExistTime(ruleExistTime) {}
    int getCorEngineNum() override {
        if (!m_engineCount) return CNorvSettingOP::getCorEngineNum();
        ++calls;
        throw std::runtime_error("settings failed");
    }
    int32_t getC1ValueRuleExistTime() override {
        if (!m_ruleExistTime) return CNorvSettingOP::getC1ValueRuleExistTime();
        ++calls;
        throw std::runtime_error("settings failed");
    }

  private:
    bool m_engineCount;
    bool m_ruleExistTime;
};

// Task buffers whose size is asked once per receive pass: counts the passes, answers `size` or
// throws.
class CountingTaskBuffers : public CFMTaskBufMgr, public CallCount {
  public:
    CountingTaskBuffers(int32_t size, bool throws) : m_size(size), m_throws(throws) {}
    int32_t GetAllTaskBuffSize() override {
        ++calls;
        if (m_throws) throw std::runtime_error("task buffers failed");
        return m_size;
    }

  private:
    int32_t m_size;
    bool m_throws;
};

// Engines whose object count (asked once per correlation pass) throws every time.
class ThrowingEngine : public CCorrelateEngine {
  public:
    ThrowingEngine(int engineId, std::atomic<long>& calls) : CCorrelateEngine(engineId), m_calls(calls) {}
    long GetObjectCount() override {
        ++m_calls;
        throw std::runtime_error("engine failed");
    }

  private:
    std::atomic<long>& m_calls;
};

class ThrowingEngines : public host::CCorrelateEnginePool, public CallCount {
  protected:
    std::unique_ptr<CCorrelateEngine> CreateEngine(int engineId) override {
        return std::make_unique<ThrowingEngine>(engineId, calls);
    }
};

// The faults a test plans for host operations, by "Class::method". A double of a service runs each
// of its operations through Play: a planned throw comes before the stand-in's work (nothing is
// done), a planned code replaces the stand-in's result after its work (what it did stays).
class FaultPlan {
  public:
    void Throw(const std::string& operation) { set(operation, Fault{true, 0}); }
    void Answer(const std::string& operation, int32_t code) { set(operation, Fault{false, code}); }

    // Runs the stand-in's call under the operation's fault.
    template <class Call>
    auto Play(const std::string& operation, Call call) const {
        const Fault fault = get(operation);
        if (fault.raise) throw std::runtime_error(operation + " failed");
        auto result = call();
        return fault.code != 0 ? fault.code : result;
    }
    // For an operation without a result: only a throw.
    template <class Call>
    void PlayVoid(const std::string& operation, Call call) const {
        if (get(operation).raise) throw std::runtime_error(operation + " failed");
        call();
    }

  private:
    struct Fault {
        bool raise = false;
        int32_t code = 0;  // 0: the stand-in's own result
    };
    void set(const std::string& operation, Fault fault) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_faults[operation] = fault;
    }
    Fault get(const std::string& operation) const {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_faults.find(operation);
        return it == m_faults.end() ? Fault() : it->second;
    }

    mutable std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
};

// A rule-action plug-in that throws once alarms are found.
class ThrowingRulePlugin : public CExcuteRulePlugin, public CallCount {
  public:
    explicit ThrowingRulePlugin(const std::string& name) : CExcuteRulePlugin(name) {}
    long excuteByIndex(stExcuteRule&, std::list<int32_t>&) override {
        ++calls;
        throw std::runtime_error("rule action failed");
    }
};

// A rule-action plug-in held inside its run: it counts `entered` down, then waits (bounded) for
// `release`; FM_OK when released, FM_FAIL when the wait ran out.
class HeldRulePlugin : public CExcuteRulePlugin {
  public:
    HeldRulePlugin(const std::string& name, Latch& entered, Latch& release)
        : CExcuteRulePlugin(name), m_entered(entered), m_release(release) {}
    long excuteByIndex(stExcuteRule&, std::list<int32_t>&) override {
        m_entered.CountDown();
        return m_release.Wait() ? FM_OK : FM_FAIL;
    }

  private:
    Latch& m_entered;
    Latch& m_release;
};

// A current-alarm table whose row count cannot be read.
class UnreadableCurAlmTable : public Norvfmdb::host::CFMCurAlmTable {
  public:
    int32_t rowCount(const std::string&, int32_t&) const override { return FM_FAIL; }
};

// A current-alarm service whose memory information and merged alarm lists cannot be read: both throw.
class ThrowingListsCurAlmMgr : public CurAlmMgr {
  public:
    void getMergerAlmLogId(std::set<long>&) override { throw std::runtime_error("lists unreadable"); }
    void outputMemInfo() override { throw std::runtime_error("no memory information"); }
};

// A current-alarm service that holds every walk of the alarm lists until the latch is down: each
// walk counts it down once, then waits (bounded) for the others.
class HeldListsCurAlmMgr : public CurAlmMgr {
  public:
    explicit HeldListsCurAlmMgr(Latch& walkers) : m_walkers(walkers) {}
    void visitAlarmList(AlarmVisitor& visitor) override {
        m_walkers.CountDown();
        m_walkers.Wait();
        CurAlmMgr::visitAlarmList(visitor);
    }

  private:
    Latch& m_walkers;
};

// The host calls of an NE FDN update, each by its name ("CFdnManager::updateNefdnID"): `faults`
// plans a throw or a failure code for it; Hold makes every later call of it wait until the test
// releases it, one call per release (an update may make a call several times, or two updates once
// each). Every call is first handed to the observer, in call order, on the calling thread.
class NefdnScript {
  public:
    FaultPlan faults;

    void Hold(const std::string& call) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_holding.insert(call);
    }
    // Set before the calls start.
    void Observe(std::function<void(const std::string&)> observer) { m_observer = std::move(observer); }
    // Waits until `count` calls of that name were held.
    bool WaitHeld(const std::string& call, int count = 1) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, kBound, [&] { return m_held[call] >= count; });
    }
    // Lets `count` more held calls of that name go on.
    void Release(const std::string& call, int count = 1) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_releases[call] += count;
        m_cond.notify_all();
    }
    // Runs one call of the stand-in under the script: observed, held when planned, then as `faults`
    // plans it. A held call goes on at its release, or after the bound when a test never gives it.
    template <class Call>
    auto Play(const std::string& call, Call work) {
        enter(call);
        return faults.Play(call, work);
    }
    template <class Call>
    void PlayVoid(const std::string& call, Call work) {
        enter(call);
        faults.PlayVoid(call, work);
    }

  private:
    void enter(const std::string& call) {
        if (m_observer) m_observer(call);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_holding.count(call)) return;
        const int ticket = ++m_held[call];
        m_cond.notify_all();
        m_cond.wait_for(lock, kBound, [&] { return m_releases[call] >= ticket; });
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::set<std::string> m_holding;
    std::map<std::string, int> m_held;
    std::map<std::string, int> m_releases;
    std::function<void(const std::string&)> m_observer;
};

class NefdnFdnManager : public CFdnManager {
  public:
    explicit NefdnFdnManager(NefdnScript& script) : m_script(script) {}
    int32_t updateNefdnID(const FdnUpdateSource& change) override {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_idChanges.push_back(change);
        }
        return m_script.Play("CFdnManager::updateNefdnID",
                             [&] { return CFdnManager::updateNefdnID(change); });
    }
    int32_t GetIntFdn(const std::string& fdn) override {
        return m_script.Play("CFdnManager::GetIntFdn", [&] { return CFdnManager::GetIntFdn(fdn); });
    }
    void GetIntFdnListLikeFdn(const std::string& fdn, std::set<int32_t>& ids) override {
        m_script.PlayVoid("CFdnManager::GetIntFdnListLikeFdn",
                          [&] { CFdnManager::GetIntFdnListLikeFdn(fdn, ids); });
    }
    void backOldFdnIdForNefdnUpdate(const std::string& oldFdn) override {
        m_script.PlayVoid("CFdnManager::backOldFdnIdForNefdnUpdate",
                          [&] { CFdnManager::backOldFdnIdForNefdnUpdate(oldFdn); });
    }
    void updateNefdn(const FdnUpdateSource& change, std::map<int32_t, int32_t>& changed) override {
        m_script.PlayVoid("CFdnManager::updateNefdn", [&] { CFdnManager::updateNefdn(change, changed); });
    }
    // The changes updateNefdnID was given.
    std::vector<FdnUpdateSource> IdChanges() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_idChanges;
    }

  private:
    NefdnScript& m_script;
    std::mutex m_mutex;
    std::vector<FdnUpdateSource> m_idChanges;
};

class NefdnCurAlmMgr : public CurAlmMgr {
  public:
    explicit NefdnCurAlmMgr(NefdnScript& script) : m_script(script) {}
    int32_t updateNefdn(const FdnUpdateSource& change, const std::map<int32_t, int32_t>& changed,
                        int32_t newNeFdnId, std::set<int32_t>& logIds) override {
        return m_script.Play("CurAlmMgr::updateNefdn",
                             [&] { return CurAlmMgr::updateNefdn(change, changed, newNeFdnId, logIds); });
    }
    void storeIntoDB(int32_t mode, const int32_t* time) override {
        m_script.PlayVoid("CurAlmMgr::storeIntoDB", [&] { CurAlmMgr::storeIntoDB(mode, time); });
    }

  private:
    NefdnScript& m_script;
};

// The alarm log or the event log; `name` is the class name the calls go by.
template <class Log>
class NefdnLog : public Log {
  public:
    NefdnLog(NefdnScript& script, const std::string& name) : m_script(script), m_name(name) {}
    int32_t updateNefdn(int32_t oldNeFdnId, int32_t newNeFdnId, const std::set<int32_t>& fdnIds,
                        int32_t newNeType) override {
        return m_script.Play(m_name + "::updateNefdn",
                             [&] { return Log::updateNefdn(oldNeFdnId, newNeFdnId, fdnIds, newNeType); });
    }
    int32_t updateFDNID(const std::map<int32_t, int32_t>& changed) override {
        return m_script.Play(m_name + "::updateFDNID", [&] { return Log::updateFDNID(changed); });
    }

  private:
    NefdnScript& m_script;
    std::string m_name;
};

class NefdnClearMatch : public CFMClearMatchMgr {
  public:
    explicit NefdnClearMatch(NefdnScript& script) : m_script(script) {}
    int32_t processNefdnUpdate(const std::list<FMNameValue_t>& request,
                               const std::set<int32_t>& logIds) override {
        return m_script.Play("CFMClearMatchMgr::processNefdnUpdate",
                             [&] { return CFMClearMatchMgr::processNefdnUpdate(request, logIds); });
    }

  private:
    NefdnScript& m_script;
};

class NefdnMergeMatch : public CFMMergeMatchMgr {
  public:
    explicit NefdnMergeMatch(NefdnScript& script) : m_script(script) {}
    int32_t processNefdnUpdate(const std::list<FMNameValue_t>& request) override {
        return m_script.Play("CFMMergeMatchMgr::processNefdnUpdate",
                             [&] { return CFMMergeMatchMgr::processNefdnUpdate(request); });
    }

  private:
    NefdnScript& m_script;
};

// A task manager that keeps the packs it is given, unrun, until the test runs them; packs still
// kept at the end are run then, so no argument leaks.
class CapturingTaskMgr : public CFMTaskMgr {
  public:
    explicit CapturingTaskMgr(NefdnScript& script) : m_script(script) {}
    ~CapturingTaskMgr() override { RunCaptured(); }
    // A thrown call takes no pack; every other call takes it (a failure code is not modelled).
    int32_t PutMsg(CFMMsgPack* pack) override {
        m_script.PlayVoid("CFMTaskMgr::PutMsg", [&] {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_packs.emplace_back(pack);
        });
        return FM_OK;
    }
    // The argument of each pack kept, in order.
    std::vector<void*> CapturedArgs() {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<void*> args;
        for (const auto& pack : m_packs) args.push_back(static_cast<CFMAsynMsgPack*>(pack.get())->m_pArg);
        return args;
    }
    // Runs the packs kept, on the calling thread; the results in order.
    std::vector<int32_t> RunCaptured() {
        std::vector<std::unique_ptr<CFMMsgPack>> packs;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            packs.swap(m_packs);
        }
        std::vector<int32_t> results;
        for (const auto& pack : packs) {
            auto* asyn = static_cast<CFMAsynMsgPack*>(pack.get());
            results.push_back(asyn->m_pCallback(asyn->m_pArg));
        }
        return results;
    }

  private:
    NefdnScript& m_script;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CFMMsgPack>> m_packs;
};

// Installs the doubles of every host call of an NE FDN update, all following the script; the task
// manager keeps the jobs when `captureJobs` (else it runs them on its worker as usual).
struct NefdnDoubles {
    NefdnFdnManager* fdns;
    CapturingTaskMgr* taskMgr;  // null unless captureJobs
};
inline NefdnDoubles InstallNefdnDoubles(NefdnScript& script, bool captureJobs) {
    auto fdns = std::make_unique<NefdnFdnManager>(script);
    NefdnDoubles doubles{fdns.get(), nullptr};
    CFdnManager::Install(std::move(fdns));
    CurAlmMgr::Install(std::make_unique<NefdnCurAlmMgr>(script));
    CAlarmLogMgr::Install(std::make_unique<NefdnLog<CAlarmLogMgr>>(script, "CAlarmLogMgr"));
    CEventLogMgr::Install(std::make_unique<NefdnLog<CEventLogMgr>>(script, "CEventLogMgr"));
    CFMClearMatchMgr::Install(std::make_unique<NefdnClearMatch>(script));
    CFMMergeMatchMgr::Install(std::make_unique<NefdnMergeMatch>(script));
    if (captureJobs) {
        auto taskMgr = std::make_unique<CapturingTaskMgr>(script);
        doubles.taskMgr = taskMgr.get();
        CFMTaskMgr::Install(std::move(taskMgr));
    }
    return doubles;
}

}  // namespace test
}  // namespace Norvfm
