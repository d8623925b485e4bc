/*
 * Follows queued deletions through ProcessTask, on the test thread or on the task's worker, and
 * checks what they ask of the host services. A pass takes up to 200 records, treats each as link,
 * NE or other MO, runs the matching removal and tells the rule sets, except for a re-created NE.
 * The links of a pass leave the logs together, and a pass that had work pauses three times.
 * Doubles that throw show how far one failure reaches. Policy and IRP object must be set before
 * the task is made, because Init reads them; the call journal gives the order of the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fm_business/alarm_redefine_mgr.h"
#include "fm_business/alarm_shield_manager.h"
#include "fm_business/obj_group_config_mgr.h"
#include "fm_common/fdn_manager.h"
#include "fm_common/mutex_guard.h"
#include "fm_common/ne_type.h"
#include "fm_common/rec_string_map.h"
#include "fm_message/message_send_tool.h"
#include "fm_moresource/irp_pluginplat.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmdb_common/service_flag.h"
#include "fmrn_ruleMgr/rule_set_mgr.h"
#include "maintenance/mo_delete_fixture.h"
#include "support/fake_os.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::MoDeleteTest;
using Calls_t = std::vector<std::string>;

class MoDeleteThreadTest : public MoDeleteTest {
  protected:
    void SetUp() override {
        MoDeleteTest::SetUp();
        // Used in both directions: AsynchDeleteMO looks up the oid by FDN, and the NE type removal
        // needs the FDN back, seen in the journal as CNEType::delMO NE=1.
        ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
        ProductCustomizeModuleManager::instance()->SetMapping("501", "NE=1,Link=5");
        // The NE's own FDN id and one under it; "10010" is another NE.
        CFdnManager::instance()->RegisterFdn("1001");
        CFdnManager::instance()->RegisterFdn("1001,7");
        // Shares its first four characters with 1001 but does not belong to it. The group removal
        // is expected with the ids 1,2 only, those of the two registrations above, so a prefix
        // match that ignores the comma would show as an additional id. Keep the registration
        // order.
        CFdnManager::instance()->RegisterFdn("10010");
    }

    static AlmPtr Alarm(int32_t logId, const std::string& neOid) {
        AlmPtr alarm(new AlmRecord_t);
        alarm->logId = logId;
        alarm->nefdn = neOid;
        return alarm;
    }

    // What an NE deletion of 1001 asks the host, in order, up to the rule sets.
    static Calls_t NeRemoval(bool alarmLog, bool eventLog) {
        // The order is part of the check, since the tests compare whole sequences: current alarms
        // first, log rows only where the policy asks for them, then the rule and cache services,
        // and last the message to the clients and the rule sets. A new removal step needs its line
        // at its place here.
        Calls_t calls{"CurAlmMgr::delNEAlarms 1001"};
        if (alarmLog) calls.push_back("CAlarmLogMgr::MODel 1001");
        if (eventLog) calls.push_back("CEventLogMgr::MODel 1001");
        const Calls_t rest{"QVFMAlarmShieldManager::delMO 1001",
                           "CNBAlmFilterMgr::delMO 1001",
                           "CAlarmRedefineMgr::delMO 1001",
                           "CNEAutoSynAttrMgr::delMO 1001",
                           "CRecStringMap::deleteNEMO 1001",
                           "QVFMAutoAckAlarm::delMO 1001",
                           "CPostExeRuleMgr::delMO 1001",
                           "CCorRuleLog::QueryRules",
                           "CNEType::delMO NE=1",
                           "CObjGroupConfigMgr::delMO 1,2",
                           "CFMMessageSendTool::sendDelMOMessage 1001",
                           "CRNRuleSetMgr::delMO 1001"};
        calls.insert(calls.end(), rest.begin(), rest.end());
        return calls;
    }
};

// An IRP object that counts no object class under any class name.
class NoClassIrp : public QVIMIrpPluginplat {
  public:
    class Operations : public QVCMIrpOperations {
      public:
        // 1 is the answer for no match: with it, a Link record ends up in the removal for other
        // MOs.
        int isKindOfClass(const std::string&, const std::string&) override { return 1; }
    };
    QVIMIrpBase* getIrpObject() override { return &m_ops; }

  private:
    Operations m_ops;
};

// The link test runs first, then the NE test by name or class, and the rest is handled as another
// MO. So moc NE that also counts as Link takes the link path, while OpticalNE that counts as NE
// gets the full NE removal.
TEST_F(MoDeleteThreadTest, DeletionsAreClassifiedByClassTest) {
    struct Case {
        const char* name;
        std::string oid;
        std::string moc;
        std::string extraClass;  // a class name the object class also counts under
        Calls_t calls;
    };
    // The two log lines follow the rule sets because link oids are collected during the pass and
    // removed from the logs afterwards.
    const Calls_t link{"CurAlmMgr::deleteLink 501",
                       "CRecStringMap::deleteLinkMO 501",
                       "CFMMessageSendTool::sendDelMOMessage 501",
                       "CRNRuleSetMgr::delMO 501",
                       "CAlarmLogMgr::deleteLink 501",
                       "CEventLogMgr::deleteLink 501"};
    const Calls_t ne = NeRemoval(false, false);
    const Case cases[] = {
        {"link", "501", "Link", "", link},
        {"NE by name", "1001", "NE", "", ne},
        {"NE by class test", "1001", "OpticalNE", "NE", ne},
        {"link test first", "501", "NE", "Link", link},
        {"other MO", "7001", "Board", "", {"CRecStringMap::deleteMO 7001", "CRNRuleSetMgr::delMO 7001"}},
        {"re-created NE", "1001", "AddNE", "", {"CRecStringMap::deleteMO 1001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMODeleteProcess* process = Threadless();
        if (!c.extraClass.empty()) QVIMIrpPluginplat::Instance()->Operations().SetKindOf(c.moc, c.extraClass);
        ClearJournal();
        MODelInfo_t info = Deletion(c.oid, c.moc);
        process->AddMODelEvent(info);
        EXPECT_EQ(RunPass(process), 0);
        EXPECT_EQ(Calls(), c.calls);
        // The task goes before the plug-in, since it keeps the IRP object it got from there.
        // Resetting the plug-in then drops the extra class, which would otherwise carry over into
        // the next case.
        CMODeleteProcess::destroy();
        QVIMIrpPluginplat::Install(nullptr);
    }
}

// The name NE alone is enough for the NE removal, while a link is recognised only by the class
// test. With that test answering no, 501 is removed like a board and its log rows are not asked
// for.
TEST_F(MoDeleteThreadTest, NeByNameEvenWhenTheClassTestDisagrees) {
    QVIMIrpPluginplat::Install(std::make_unique<NoClassIrp>());
    CMODeleteProcess* process = Threadless();
    MODelInfo_t ne = Deletion("1001", "NE");
    MODelInfo_t link = Deletion("501", "Link");
    process->AddMODelEvent(ne);
    process->AddMODelEvent(link);
    RunPass(process);
    EXPECT_EQ(CallsOf("CurAlmMgr::delNEAlarms"), Calls_t{"CurAlmMgr::delNEAlarms 1001"});
    EXPECT_EQ(CallsOf("CRecStringMap::deleteMO"), Calls_t{"CRecStringMap::deleteMO 501"});
    EXPECT_TRUE(CallsOf("CAlarmLogMgr::deleteLink").empty());
}

// The flags gate the NE's alarm and event rows separately, while link rows leave both logs in all
// four cases. The task with a worker is needed because Init must read the policy with FM_OK; a
// failed read is what makes a task threadless.
TEST_F(MoDeleteThreadTest, PolicyDecidesTheNeLogRowsNotTheLinkRows) {
    struct Case {
        bool alarmLog;
        bool eventLog;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alarm log " << c.alarmLog << ", event log " << c.eventLog);
        ClearJournal();
        CAlarmLogMgr::Install(nullptr);
        CEventLogMgr::Install(nullptr);
        CAlarmLogMgr::instance()->AddRow(Alarm(1, "1001"));
        CAlarmLogMgr::instance()->AddRow(Alarm(2, "1001"));
        CEventLogMgr::instance()->AddRow(Alarm(3, "1001"));
        CCentralCfg::instance()->SetDelNePolicy(c.alarmLog, c.eventLog, FM_OK);
        CMODeleteProcess* process = Running();
        MODelInfo_t ne = Deletion("1001", "NE");
        MODelInfo_t link = Deletion("501", "Link");
        process->AddMODelEvent(ne);
        process->AddMODelEvent(link);
        // The link's event log call is the last one made for the two records, so once it is
        // journaled the NE's whole sequence is there too.
        ASSERT_TRUE(test::Eventually([] { return CallsOf("CEventLogMgr::deleteLink").size() == 1; }));
        const Calls_t calls = Calls();
        const Calls_t expected = NeRemoval(c.alarmLog, c.eventLog);
        // Looks for the NE's calls as one unbroken run inside the journal, which also holds the
        // link's calls.
        EXPECT_TRUE(std::search(calls.begin(), calls.end(), expected.begin(), expected.end()) != calls.end());
        EXPECT_EQ(CallsOf("CAlarmLogMgr::deleteLink"), Calls_t{"CAlarmLogMgr::deleteLink 501"});
        EXPECT_EQ(CAlarmLogMgr::instance()->Rows().Recent().size(), c.alarmLog ? 0u : 2u);
        EXPECT_EQ(CEventLogMgr::instance()->Rows().Recent().size(), c.eventLog ? 0u : 1u);
        EXPECT_EQ(Traced(TRACE_PROGRESS, "CMODeleteProcess::deleteNe: 2 alarms deleted from log."),
                  c.alarmLog);
        EXPECT_EQ(Traced(TRACE_PROGRESS, "CMODeleteProcess::deleteNe: 1 events deleted from log."),
                  c.eventLog);
        CMODeleteProcess::destroy();
        // Traces of one case would answer for the next: the alarm count traced in the second case
        // would still be found in the third, where it must be absent.
        TraceClient::ClearSink();
    }
}

// Current alarms are removed link by link, but each log is asked once per pass with a set of oids.
// Hence one call per log and the ascending 501,502,503 for records queued as 503, 501, 502.
TEST_F(MoDeleteThreadTest, LinksOfAPassLeaveTheLogsTogether) {
    CMODeleteProcess* process = Threadless();
    for (const char* oid : {"503", "501", "502"}) {
        MODelInfo_t info = Deletion(oid, "Link");
        process->AddMODelEvent(info);
    }
    RunPass(process);
    EXPECT_EQ(CallsOf("CurAlmMgr::deleteLink").size(), 3u);
    EXPECT_EQ(CallsOf("CAlarmLogMgr::deleteLink"), Calls_t{"CAlarmLogMgr::deleteLink 501,502,503"});
    EXPECT_EQ(CallsOf("CEventLogMgr::deleteLink"), Calls_t{"CEventLogMgr::deleteLink 501,502,503"});
}

// delNEAlarms reports through its bool whether the NE had current alarms. 1001 has none, so its
// buffer entry counts one empty deletion; 1002 has alarm 9, which is removed and leaves its count
// alone.
TEST_F(MoDeleteThreadTest, NeWithoutCurrentAlarmCountsAnEmptyDeletion) {
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    ProductCustomizeModuleManager::instance()->SetMapping("1002", "NE=2");
    CurAlmMgr::instance()->AddAlarm(Alarm(9, "1002"));
    CMODeleteProcess* process = Threadless();
    process->AsynchDeleteMO("NE=1", "NE");
    process->AsynchDeleteMO("NE=2", "NE");
    RunPass(process);
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CDeletedMoConcreteBuffer::ModifyEmptyDelCountfdn: 1001, MOC: NE ,lTimeStamp: "
                       "24, lEmptyDelCount: 1"));
    EXPECT_FALSE(Traced(TRACE_PROGRESS, "ModifyEmptyDelCountfdn: 1002"));
    EXPECT_EQ(CurAlmMgr::instance()->AlarmCount(), 0u);
}

TEST_F(MoDeleteThreadTest, FailuresOfARecordDoNotStopThePass) {
    // Host services that fail for one MO each; the named lock must be held around the group removal.
    struct ThrowingCurAlm : CurAlmMgr {
        void delNEAlarms(const std::string& oid, bool& found) override {
            if (oid == "1001") throw std::runtime_error("store down");
            CurAlmMgr::delNEAlarms(oid, found);
        }
    };
    struct ThrowingGroups : CObjGroupConfigMgr {
        int32_t delMO(const std::set<int>&) override {
            // Noted at the moment of the call, since the lock is gone again by the time the test
            // can look.
            held = CFMMutexGuard::IsHeld("CObjGroupConfigMgr");
            throw std::runtime_error("groups down");
        }
        std::atomic<bool> held{false};
    };
    struct ThrowingMessages : CFMMessageSendTool {
        int32_t sendDelMOMessage(const MODelInfo_t& info) override {
            // The message is sent outside the guarded steps, so this exception is caught in
            // DeleteMO as a whole and the link is reported as failed.
            if (info.oid == "501") throw std::runtime_error("clients gone");
            return CFMMessageSendTool::sendDelMOMessage(info);
        }
    };
    struct ThrowingRuleSets : CRNRuleSetMgr {
        void delMO(const std::string& oid) override {
            // ProcessTask tells the rule sets itself, after DeleteMO, so this exception is caught
            // there and the pass goes on to 7002.
            if (oid == "7001") throw std::runtime_error("rules down");
            CRNRuleSetMgr::delMO(oid);
        }
    };
    CurAlmMgr::Install(std::make_unique<ThrowingCurAlm>());
    auto groups = std::make_unique<ThrowingGroups>();
    ThrowingGroups& groupMgr = *groups;
    CObjGroupConfigMgr::Install(std::move(groups));
    CFMMessageSendTool::Install(std::make_unique<ThrowingMessages>());
    CRNRuleSetMgr::Install(std::make_unique<ThrowingRuleSets>());
    ProductCustomizeModuleManager::instance()->SetMapping("1002", "NE=2");

    CMODeleteProcess* process = Threadless();
    // Each failing record is followed by another, and 7002 comes last without a fault to show that
    // the pass reached the end.
    for (const auto& d :
         {std::make_pair("1001", "NE"), std::make_pair("1002", "NE"), std::make_pair("501", "Link"),
          std::make_pair("7001", "Board"), std::make_pair("7002", "Board")}) {
        MODelInfo_t info = Deletion(d.first, d.second);
        process->AddMODelEvent(info);
    }
    EXPECT_EQ(RunPass(process), 0);
    EXPECT_TRUE(
        Traced(TRACE_ERROR, "CMODeleteProcess::deleteNe, step current alarms, throw some exception!"));
    EXPECT_EQ(
        TraceCount(TRACE_ERROR, "CMODeleteProcess::deleteNe, step object groups, throw some exception!"), 2u);
    EXPECT_TRUE(Traced(TRACE_ERROR, "DeleteMO failed, oid:1001, return value:33002"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "DeleteMO failed, oid:1002, return value:33002"));
    EXPECT_TRUE(groupMgr.held);
    // The exception left through the lock's guard, which has to release the lock on the way;
    // otherwise the next NE could not take it cleanly.
    EXPECT_FALSE(CFMMutexGuard::IsHeld("CObjGroupConfigMgr"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::DeleteMO, throw some exception!"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "DeleteMO failed, oid:501, return value:33002"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::ProcessTask, throw some exception!"));
    // Every record was still handled: the clients hear of both NEs, the last MO goes, the pass pauses.
    EXPECT_EQ(
        CallsOf("CFMMessageSendTool::sendDelMOMessage"),
        (Calls_t{"CFMMessageSendTool::sendDelMOMessage 1001", "CFMMessageSendTool::sendDelMOMessage 1002"}));
    // 501 is here although its DeleteMO failed: the rule sets are told whatever the result. 7001
    // is missing because its double throws before the base class writes the journal line.
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO"),
              (Calls_t{"CRNRuleSetMgr::delMO 1001", "CRNRuleSetMgr::delMO 1002", "CRNRuleSetMgr::delMO 501",
                       "CRNRuleSetMgr::delMO 7002"}));
    EXPECT_EQ(Os().PauseCount(), 3u);
}

// One removal step that throws for every MO; the others still run.
struct StepFault {
    const char* step;         // as the trace names it
    const char* skippedCall;  // the journal line the throwing double does not write
    void (*install)();
};

// Makes one plain function for each pair of service and double, so that a fault table can hold its
// address.
template <class Service, class Double>
void InstallDouble() {
    Service::Install(std::make_unique<Double>());
}

// Overrides both the NE and the link removal, so one double serves both fault tables. Neither
// method calls the base class, which keeps the skipped call out of the journal.
struct ThrowingCurAlmStep : CurAlmMgr {
    void delNEAlarms(const std::string&, bool&) override { throw std::runtime_error("store down"); }
    void deleteLink(const std::string&) override { throw std::runtime_error("store down"); }
};
struct ThrowingAlarmLogStep : CAlarmLogMgr {
    void MODel(const std::string&, std::set<int32_t>&) override { throw std::runtime_error("log down"); }
    void deleteLink(const std::set<std::string>&) override { throw std::runtime_error("log down"); }
};
struct ThrowingShieldStep : QVFMAlarmShieldManager {
    void delMO(const std::string&, int&, int&) override { throw std::runtime_error("shield down"); }
};
struct ThrowingRedefineStep : CAlarmRedefineMgr {
    void delMO(const std::string&) override { throw std::runtime_error("rules down"); }
};
struct ThrowingNamesStep : CRecStringMap {
    void deleteNEMO(const std::string&) override { throw std::runtime_error("cache down"); }
    void deleteLinkMO(const std::string&) override { throw std::runtime_error("cache down"); }
};
struct ThrowingNeTypeStep : CNEType {
    void delMO(const std::string&) override { throw std::runtime_error("types down"); }
};

// Back to the default stand-ins of the services above.
void ResetStepServices() {
    // A double used in a fault table needs the reset of its service here, or it stays installed
    // for the faults after it.
    CurAlmMgr::Install(nullptr);
    CAlarmLogMgr::Install(nullptr);
    QVFMAlarmShieldManager::Install(nullptr);
    CAlarmRedefineMgr::Install(nullptr);
    CRecStringMap::Install(nullptr);
    CNEType::Install(nullptr);
}

// One pass over the deletion with the fault installed: every call of `removal` but the skipped
// one is made in order, and the step's trace names it.
void CheckStepFault(const StepFault& f, const std::string& operation, MODelInfo_t info, Calls_t removal) {
    // A free function cannot reach the protected helpers of the fixture, so the steps of
    // Threadless and RunPass are spelled out. The journal and the sink are cleared after the
    // double goes in, so both hold this fault only.
    f.install();
    host::CallJournal::Install(nullptr);
    TraceClient::ClearSink();
    CCentralCfg::instance()->SetDelNePolicy(true, true, FM_DB_CONNECT_FAIL);  // threadless
    CMODeleteProcess* process = CMODeleteProcess::instance();
    process->AddMODelEvent(info);
    process->WakeUpThread();
    process->ProcessTask();
    // The skipped call has to be in the list: find would otherwise return end(), which must not be
    // passed to erase.
    removal.erase(std::find(removal.begin(), removal.end(), f.skippedCall));
    const Calls_t calls = host::CallJournal::instance()->Calls();
    EXPECT_TRUE(std::search(calls.begin(), calls.end(), removal.begin(), removal.end()) != calls.end())
        << "every other step, the message and the rule sets";
    EXPECT_TRUE(
        TraceClient::Contains(TRACE_ERROR, operation + ", step " + f.step + ", throw some exception!"));
    // The task goes before its services are swapped back, and the next fault then gets a new
    // instance.
    CMODeleteProcess::destroy();
    ResetStepServices();
}

// A fault costs the NE only the call of that one service, yet the record as a whole is still
// reported as failed.
TEST_F(MoDeleteThreadTest, AThrowingStepSkipsNoOtherRemovalOfTheNe) {
    const StepFault faults[] = {
        {"current alarms", "CurAlmMgr::delNEAlarms 1001", &InstallDouble<CurAlmMgr, ThrowingCurAlmStep>},
        {"alarm shield", "QVFMAlarmShieldManager::delMO 1001",
         &InstallDouble<QVFMAlarmShieldManager, ThrowingShieldStep>},
        {"level redefinition", "CAlarmRedefineMgr::delMO 1001",
         &InstallDouble<CAlarmRedefineMgr, ThrowingRedefineStep>},
        {"cached names", "CRecStringMap::deleteNEMO 1001", &InstallDouble<CRecStringMap, ThrowingNamesStep>},
        {"NE type", "CNEType::delMO NE=1", &InstallDouble<CNEType, ThrowingNeTypeStep>},
    };
    for (const StepFault& f : faults) {
        SCOPED_TRACE(f.step);
        // The threadless task keeps the logs.
        CheckStepFault(f, "CMODeleteProcess::deleteNe", Deletion("1001", "NE"), NeRemoval(false, false));
        EXPECT_TRUE(Traced(TRACE_ERROR, "DeleteMO failed, oid:1001, return value:33002"));
    }
}

// When an earlier step throws, the link's message is still sent and its oid is still collected, so
// the removal of its rows from both logs follows as usual.
TEST_F(MoDeleteThreadTest, AThrowingLinkStepKeepsTheLinksLogRowsAndMessage) {
    const StepFault faults[] = {
        {"current alarms", "CurAlmMgr::deleteLink 501", &InstallDouble<CurAlmMgr, ThrowingCurAlmStep>},
        {"cached names", "CRecStringMap::deleteLinkMO 501", &InstallDouble<CRecStringMap, ThrowingNamesStep>},
    };
    for (const StepFault& f : faults) {
        SCOPED_TRACE(f.step);
        CheckStepFault(f, "CMODeleteProcess::delLink", Deletion("501", "Link"),
                       {"CurAlmMgr::deleteLink 501", "CRecStringMap::deleteLinkMO 501",
                        "CFMMessageSendTool::sendDelMOMessage 501", "CRNRuleSetMgr::delMO 501",
                        "CAlarmLogMgr::deleteLink 501", "CEventLogMgr::deleteLink 501"});
    }
    // A log that fails leaves the other log's link rows to go.
    CAlarmLogMgr::Install(std::make_unique<ThrowingAlarmLogStep>());
    ClearJournal();
    CMODeleteProcess* process = Threadless();
    MODelInfo_t info = Deletion("501", "Link");
    process->AddMODelEvent(info);
    RunPass(process);
    EXPECT_EQ(CallsOf("CEventLogMgr::deleteLink"), Calls_t{"CEventLogMgr::deleteLink 501"});
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::delLinkByLog, step alarm log, throw some exception!"));
}

TEST_F(MoDeleteThreadTest, WithoutIrpObjectEveryRecordFails) {
    QVIMIrpPluginplat::Instance()->SetAvailable(false);
    CMODeleteProcess* process = CMODeleteProcess::instance();
    MODelInfo_t info = Deletion("1001", "NE");
    process->AddMODelEvent(info);
    RunPass(process);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::DeleteMO, m_pIrpOperation is NULL"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "DeleteMO failed, oid:1001, return value:33002"));
    // Without the class test no removal can be chosen, so DeleteMO gives up before it reaches a
    // service; the pass still tells the rule sets.
    EXPECT_EQ(Calls(), Calls_t{"CRNRuleSetMgr::delMO 1001"});
}

// AsynchDeleteMO would refuse an empty oid, so the record is queued directly. deleteNe stops
// before its first step, but the message to the clients goes out, journaled with nothing after its
// name.
TEST_F(MoDeleteThreadTest, NeWithEmptyOidFailsButClientsAreTold) {
    CMODeleteProcess* process = Threadless();
    EXPECT_EQ(process->deleteNe(""), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CMODeleteProcess::delNE, input oid is empty."));
    MODelInfo_t info = Deletion("", "NE");
    process->AddMODelEvent(info);
    RunPass(process);
    EXPECT_TRUE(Traced(TRACE_ERROR, "DeleteMO failed, oid:, return value:33002"));
    EXPECT_EQ(CallsOf("CFMMessageSendTool::sendDelMOMessage"),
              Calls_t{"CFMMessageSendTool::sendDelMOMessage"});
    EXPECT_TRUE(CallsOf("CurAlmMgr").empty());
}

// After work a pass pauses in three slices of 1000 so that it can notice a stop in between. With
// the stopping OS it returns FM_FAIL after the first slice, but 7002 has been handled by then.
TEST_F(MoDeleteThreadTest, PassPausesThreeSecondsAndNoticesAStop) {
    CMODeleteProcess* process = Threadless();
    MODelInfo_t first = Deletion("7001", "Board");
    process->AddMODelEvent(first);
    EXPECT_EQ(RunPass(process), 0);
    EXPECT_EQ(Os().Pauses(), (std::vector<uint32_t>{1000, 1000, 1000}));
    EXPECT_EQ(RunPass(process), 0);  // an empty pass has no pause
    EXPECT_EQ(Os().PauseCount(), 3u);

    auto os = std::make_unique<test::StoppingOs>();
    test::StoppingOs& stopping = *os;
    host::COsSeam::Install(std::move(os));
    MODelInfo_t second = Deletion("7002", "Board");
    process->AddMODelEvent(second);
    EXPECT_EQ(RunPass(process), FM_FAIL);
    EXPECT_EQ(stopping.Pauses(), std::vector<uint32_t>{1000});
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::ProcessTask, the system is stopping!"));
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO").back(), "CRNRuleSetMgr::delMO 7002");
}

// Rule sets that note how many pauses the thread had taken when each MO reached them, and hold the
// thread on the MO "gate" until the test lets it go.
class PauseNotingRuleSets : public CRNRuleSetMgr {
  public:
    explicit PauseNotingRuleSets(test::FakeOs& os) : m_os(os) {}
    void delMO(const std::string& oid) override {
        // Held before the mutex is taken, so that PausesAt can still lock it while the thread
        // waits at the gate.
        if (oid == "gate") gate.Hold();
        std::lock_guard<std::mutex> guard(m_mutex);
        pausesAt[oid] = m_os.PauseCount();
        // Raised last, so a test that sees told at its target also finds those entries in the map.
        ++told;
    }
    std::map<std::string, size_t> PausesAt() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return pausesAt;
    }
    test::HeldCall gate;
    std::atomic<int> told{0};

  private:
    test::FakeOs& m_os;
    std::mutex m_mutex;
    std::map<std::string, size_t> pausesAt;
};

// The gate is alone in pass one, which ends with pauses 1 to 3. Pass two takes 10000 to 10199 at a
// count of 3 and pauses up to 6; pass three takes the other 50, 10200 to 10249, at a count of 6
// and pauses up to 9.
TEST_F(MoDeleteThreadTest, ThreadTakesAtMostTwoHundredAPass) {
    auto ruleSets = std::make_unique<PauseNotingRuleSets>(Os());
    PauseNotingRuleSets& noting = *ruleSets;
    CRNRuleSetMgr::Install(std::move(ruleSets));
    CMODeleteProcess* process = Running();
    MODelInfo_t gate = Deletion("gate", "Board");
    process->AddMODelEvent(gate);
    // By now the thread has taken its first batch. Queued any earlier, some of the 250 could join
    // the gate in pass one and shift the counts.
    ASSERT_TRUE(noting.gate.entered.Wait());
    // 250 deletions queue up while the thread is held in its first pass.
    for (int i = 0; i < 250; ++i) {
        MODelInfo_t info = Deletion(std::to_string(10000 + i), "Board");
        process->AddMODelEvent(info);
    }
    noting.gate.release.CountDown();
    // 251 is the gate plus the 250 deletions. The last three pauses come after the last of them,
    // hence the separate wait for nine.
    ASSERT_TRUE(test::Eventually([&] { return noting.told == 251; }));
    ASSERT_TRUE(Os().WaitForPauses(9));
    const std::map<std::string, size_t> pausesAt = noting.PausesAt();
    for (int i = 0; i < 250; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pausesAt.at(std::to_string(10000 + i)), i < 200 ? 3u : 6u);
    }
    EXPECT_EQ(Os().Pauses(), std::vector<uint32_t>(9, 1000));
}

TEST_F(MoDeleteThreadTest, WakeUpReleasesTheWaitingThreadAndDestroyJoinsIt) {
    TraceClient::SetFunctionTrace(true);
    CMODeleteProcess* process = Running();
    // The thread enters its first pass and waits there for deletions.
    ASSERT_TRUE(test::Eventually([] { return TraceCount(0, "CMODeleteProcess::ProcessTask enter") >= 1; }));
    EXPECT_EQ(process->WakeUpThread(), 0);
    // Released: passes on the empty queue now return at once.
    ASSERT_TRUE(test::Eventually([] { return TraceCount(0, "CMODeleteProcess::ProcessTask leave") >= 2; }));
    TraceClient::SetFunctionTrace(false);
    // Deletions queued after the stop request are still carried out.
    MODelInfo_t info = Deletion("7001", "Board");
    process->AddMODelEvent(info);
    ASSERT_TRUE(test::Eventually([] { return CallsOf("CRNRuleSetMgr::delMO").size() == 1; }));

    // destroy joins the worker, so it runs on another thread and the assertion on Wait judges
    // whether the join ends.
    test::AsyncCall destroy([] { CMODeleteProcess::destroy(); });
    ASSERT_TRUE(destroy.Wait());
    // Asked through the peer, because instance() would make a new task.
    EXPECT_FALSE(test::CMODeleteProcessPeer::Alive());
}

// The test does not call WakeUpThread here: destroy has to do so itself, since the worker is
// waiting for deletions inside a pass and could not be joined otherwise.
TEST_F(MoDeleteThreadTest, DestroyStopsAThreadWaitingForDeletions) {
    TraceClient::SetFunctionTrace(true);
    Running();
    ASSERT_TRUE(test::Eventually([] { return TraceCount(0, "CMODeleteProcess::ProcessTask enter") >= 1; }));
    test::AsyncCall destroy([] { CMODeleteProcess::destroy(); });
    ASSERT_TRUE(destroy.Wait());
    EXPECT_TRUE(Traced(0, "CMODeleteProcess::WakeUpThread enter"));
    // A new instance can be made after it.
    EXPECT_EQ(Running()->thr_count(), 1u);
}

}  // namespace
}  // namespace Norvfm
