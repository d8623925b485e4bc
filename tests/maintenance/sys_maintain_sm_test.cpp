#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common.hh"
#include "InterSM.hh"
#include "SMCommon.hh"
#include "call_journal.h"
#include "em_client/event_base.h"
#include "fm_business/alm_query_task.h"
#include "fm_business/tc_buff_mgr.h"
#include "fm_business/user_template_log.h"
#include "fm_common/client_mgr.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_common/user_id_maintain.h"
#include "fm_northbound/alarm_supplier_impl_mgr.h"
#include "fmtask/result_codes.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"
#include "sm_client/security_manager_event.h"
#include "support/anys.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

SMCommon::UserNameSeq UserNames(const std::vector<std::wstring>& names) {
    SMCommon::UserNameSeq users;
    users.length(static_cast<CORBA::ULong>(names.size()));
    for (CORBA::ULong i = 0; i < users.length(); ++i) users[i].name = names[i].c_str();
    return users;
}

CORBA::Any SessionsAny(const std::vector<CORBA::ULong>& ids) {
    Common::ULongSeq seq;
    seq.length(static_cast<CORBA::ULong>(ids.size()));
    for (CORBA::ULong i = 0; i < seq.length(); ++i) seq[i] = ids[i];
    CORBA::Any any;
    any <<= seq;
    return any;
}

CORBA::Any LogoutAny(const std::wstring& name, CORBA::Long sessionId) {
    SMCommon::LogoutEventInfo info;
    info.name = name.c_str();
    info.sessionId = sessionId;
    CORBA::Any any;
    any <<= info;
    return any;
}

class SysMaintainSMTest : public HostTest {
  protected:
    static SecurityManagerEvent Event(int16_t mainType, int16_t subType, const CORBA::Any& data) {
        SecurityManagerEvent event;
        event.setMainType(mainType);
        event.setSubType(subType);
        event.setAdditionalData(data);
        return event;
    }
    static int Dispatch(const SecurityManagerEvent& event) {
        Norvem::EventBase received = event;
        return CSysMaintain::Instance()->ProcessSysEvent(received);
    }
    static int Dispatch(int16_t mainType, int16_t subType, const CORBA::Any& data) {
        return Dispatch(Event(mainType, subType, data));
    }
    static bool Drained() { return CFMTaskMgr::Instance()->WaitForPacks(5000); }
    static CFMClientMgr& Clients() { return *CFMClientMgr::instance(); }
    static std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> calls;
        for (const std::string& call : host::CallJournal::instance()->Calls())
            if (call.rfind(prefix, 0) == 0 || prefix.empty()) calls.push_back(call);
        return calls;
    }
    // The session-dropping calls of the workers, in order.
    static std::vector<std::string> DropCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : host::CallJournal::instance()->Calls())
            if (call.rfind("CFMClientMgr::del", 0) == 0 || call.rfind("CAlmQueryTask::", 0) == 0 ||
                call.rfind("AlarmSupplierImplMgr::", 0) == 0 || call.rfind("CTCBuffMgr::", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    void SetUpUsers() {
        m_users.SetUserID("alice", 11);
        m_users.SetUserID("bob", 12);
        m_users.SetUserID("J\xc3\xbcrgen", 13);
        g_UserMaintain = &m_users;
    }

    CUserIDMaintain m_users;
    CAlmQueryTask m_queries;
};

// --- The user-refresh family ---

enum class Payload { SOUpdate, SOUpdateAppend, NameSeq };

struct RefreshCase {
    const char* name;
    int16_t mainType;
    int16_t subType;
    Payload payload;
    const char* handler;
    const char* payloadName;
    int userLevel;
};

CORBA::Any UsersAny(Payload payload, const std::vector<std::wstring>& names) {
    CORBA::Any any;
    switch (payload) {
        case Payload::SOUpdate: {
            SMCommon::ManagedSOUpdate update;
            update.users = UserNames(names);
            any <<= update;
            break;
        }
        case Payload::SOUpdateAppend: {
            InterSM::ManagedSOUpdateAppend append;
            append.users = UserNames(names);
            any <<= append;
            break;
        }
        case Payload::NameSeq:
            any <<= UserNames(names);
            break;
    }
    return any;
}

class UserRefreshTest : public SysMaintainSMTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(UserRefreshTest, RefreshesEachNamedUserInOrderOnTheCallingThread) {
    const RefreshCase& c = GetParam();
    SetUpUsers();
    EXPECT_EQ(Dispatch(c.mainType, c.subType, UsersAny(c.payload, {L"alice", L"J\u00fcrgen", L"nobody"})),
              FM_OK);
    EXPECT_EQ(Clients().RefreshedUsers(), (std::vector<int32_t>{11, 13, -1}));
    for (const std::thread::id& thread : Clients().UserRefreshThreads())
        EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_TRUE(Traced(c.userLevel,
                       std::string("CSysMaintain::") + c.handler + ",  user : J\xc3\xbcrgen  userid : 13"));
}

TEST_P(UserRefreshTest, WithoutTheUserIdServiceFails) {
    const RefreshCase& c = GetParam();
    EXPECT_EQ(Dispatch(c.mainType, c.subType, UsersAny(c.payload, {L"alice"})), FM_FAIL);
    EXPECT_TRUE(Traced(5, std::string("CSysMaintain::") + c.handler + ": g_UserMaintain IS NULL"));
    EXPECT_TRUE(Traced(5, " Process fail ret: 33002"));
    EXPECT_TRUE(Clients().RefreshedUsers().empty());
}

TEST_P(UserRefreshTest, PayloadOfAnotherTypeOrNoneIsADataError) {
    const RefreshCase& c = GetParam();
    SetUpUsers();
    const Payload other = c.payload == Payload::NameSeq ? Payload::SOUpdate : Payload::NameSeq;
    EXPECT_EQ(Dispatch(c.mainType, c.subType, UsersAny(other, {L"alice"})), FM_DATA_ERROR);
    EXPECT_EQ(Dispatch(c.mainType, c.subType, CORBA::Any()), FM_DATA_ERROR);
    EXPECT_EQ(TraceCount(5, std::string(c.handler) + ", aAnyVal >>= " + c.payloadName + ", any not ok!"), 2u);
    EXPECT_TRUE(Clients().RefreshedUsers().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserRefreshTest,
    ::testing::Values(RefreshCase{"RightsChanged", 3, 6, Payload::SOUpdate, "ProcessSMUserMOEvent",
                                  "aSMMOUpdate", 3},
                      RefreshCase{"InternalUpdate2", 1, 2, Payload::SOUpdateAppend,
                                  "ProcessSMInternalUserMOEvent", "aSMMOUpdateAppend", 3},
                      RefreshCase{"InternalUpdate3", 1, 3, Payload::SOUpdateAppend,
                                  "ProcessSMInternalUserMOEvent", "aSMMOUpdateAppend", 3},
                      RefreshCase{"GroupChanged", 3, 8, Payload::NameSeq, "ProcessSMUserChangeGroupEvent",
                                  "UserNameSeq", 2}),
    CaseName<RefreshCase>);

class ThrowingUserIds : public CUserIDMaintain {
  public:
    int32_t GetUserID(const std::string&, const std::string&) override {
        throw std::runtime_error("ids down");
    }
};

TEST_F(SysMaintainSMTest, AThrowingRefreshIsAnExceptionExceptForTheGroupChange) {
    ThrowingUserIds ids;
    g_UserMaintain = &ids;
    EXPECT_EQ(Dispatch(3, 6, UsersAny(Payload::SOUpdate, {L"alice"})), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "Process system event failed !"));
    EXPECT_TRUE(Traced(5, " Process fail ret: 33720"));
    EXPECT_EQ(Dispatch(3, 8, UsersAny(Payload::NameSeq, {L"alice"})), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CSysMaintain::ProcessSMUserChangeGroupEvent, throw some exception!"));
}

// --- Dispatch ---

TEST_F(SysMaintainSMTest, InternalEventTypeIsDispatchedLikeTheSecurityManagerOne) {
    SetUpUsers();
    SecurityManagerEvent event = Event(3, 6, UsersAny(Payload::SOUpdate, {L"bob"}));
    event.setEventType("SecurityManagerEventInternal");
    EXPECT_EQ(Dispatch(event), FM_OK);
    EXPECT_EQ(Clients().RefreshedUsers(), std::vector<int32_t>{12});
}

TEST_F(SysMaintainSMTest, UnknownTypesAndPairsAreAnsweredOk) {
    Norvem::EventBase other;
    other.setEventType("SomethingElse");
    EXPECT_EQ(CSysMaintain::Instance()->ProcessSysEvent(other), FM_OK);
    EXPECT_TRUE(Traced(5, "Have not process event type: SomethingElse"));
    SetUpUsers();
    EXPECT_EQ(Dispatch(3, 7, UsersAny(Payload::SOUpdate, {L"alice"})), FM_OK);
    EXPECT_EQ(Dispatch(9, 6, UsersAny(Payload::SOUpdate, {L"alice"})), FM_OK);
    EXPECT_TRUE(Clients().RefreshedUsers().empty());
    EXPECT_FALSE(Traced(5, " Process fail ret:"));
}

TEST_F(SysMaintainSMTest, InstanceIsOneUntilDestroyed) {
    CSysMaintain* first = CSysMaintain::Instance();
    EXPECT_EQ(CSysMaintain::Instance(), first);
    CSysMaintain::Destroy();
    EXPECT_FALSE(CSysMaintainPeer::Alive());
    CSysMaintain::Destroy();
    EXPECT_NE(CSysMaintain::Instance(), nullptr);
}

// --- Users deleted ---

struct DeletedCase {
    const char* name;
    const wchar_t* domain;
    std::vector<std::string> users;
};

class UsersDeletedTest : public SysMaintainSMTest, public ::testing::WithParamInterface<DeletedCase> {};

TEST_P(UsersDeletedTest, DeletesTheTemplatesOfEachBracketedUserInOrder) {
    SetUpUsers();
    CUserTemplateLog& templates = *CUserTemplateLog::Instance();
    templates.AddTemplate(11, "a1");
    templates.AddTemplate(12, "b1");
    SecurityManagerEvent event = Event(1, 7, CORBA::Any());
    event.setDomain(GetParam().domain);
    EXPECT_EQ(Dispatch(event), FM_OK);
    std::vector<std::string> deleted;
    for (const CUserTemplateLog::Deletion& d : templates.Deletions()) deleted.push_back(d.userName);
    EXPECT_EQ(deleted, GetParam().users);
    for (const CUserTemplateLog::Deletion& d : templates.Deletions())
        EXPECT_TRUE(templates.Templates(d.userId).empty()) << d.userName;
}

INSTANTIATE_TEST_SUITE_P(Cases, UsersDeletedTest,
                         ::testing::Values(DeletedCase{"TwoUsers", L"(alice)(bob)", {"alice", "bob"}},
                                           DeletedCase{"UnclosedRest", L"(alice)(b", {"alice"}},
                                           DeletedCase{"Empty", L"", {}},
                                           DeletedCase{"CloseBeforeOpen", L")x(bob)", {"bob"}},
                                           DeletedCase{"NoBrackets", L"alice", {}}),
                         CaseName<DeletedCase>);

TEST_F(SysMaintainSMTest, UsersDeletedWithoutTheUserIdServiceFails) {
    SecurityManagerEvent event = Event(1, 7, CORBA::Any());
    event.setDomain(L"(alice)");
    EXPECT_EQ(Dispatch(event), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CSysMaintain::ProcessSMUsersDeleted: g_UserMaintain IS NULL"));
    EXPECT_TRUE(CUserTemplateLog::Instance()->Deletions().empty());
}

// --- Log-out, live sessions, mode switch ---

void AddSession(int32_t id, bool north = false) {
    if (north)
        CFMClientMgr::instance()->AddNorthboundClient(id);
    else
        CFMClientMgr::instance()->AddClient(id);
    CTCBuffMgr::Instance()->AddSession(id);
    AlarmSupplierImplMgr::instance()->AddSupplier(id);
}

TEST_F(SysMaintainSMTest, LogoutDropsTheSessionOnTheWorkerInOrder) {
    g_AlarmQueryTask = &m_queries;
    AddSession(5);
    AddSession(6);
    m_queries.OpenQuery(5);
    EXPECT_EQ(Dispatch(2, 25, LogoutAny(L"alice", 5)), FM_OK);
    ASSERT_TRUE(Drained());
    EXPECT_EQ(DropCalls(), (std::vector<std::string>{
                               "CFMClientMgr::delClient 5", "CAlmQueryTask::CloseClientQuery 5",
                               "AlarmSupplierImplMgr::delAlarmSupplier 5", "CTCBuffMgr::SessionClean 5"}));
    EXPECT_EQ(Clients().Clients(), std::set<int32_t>{6});
    EXPECT_TRUE(m_queries.OpenQueries().empty());
    EXPECT_EQ(AlarmSupplierImplMgr::instance()->Suppliers(), std::set<int32_t>{6});
    EXPECT_EQ(CTCBuffMgr::Instance()->Sessions(), std::set<int32_t>{6});
}

TEST_F(SysMaintainSMTest, LogoutWithoutTheQueryTaskDropsNothing) {
    AddSession(5);
    EXPECT_EQ(Dispatch(2, 25, LogoutAny(L"alice", 5)), FM_OK);
    ASSERT_TRUE(Drained());
    EXPECT_TRUE(DropCalls().empty());
    EXPECT_EQ(Clients().Clients(), std::set<int32_t>{5});
    EXPECT_TRUE(Traced(5, "CSysMaintain::SMUserBeLogout,g_AlarmQueryTask is NULL"));
}

TEST_F(SysMaintainSMTest, LiveSessionsDropTheEndedOnesButNeverANorthboundOne) {
    g_AlarmQueryTask = &m_queries;
    for (int32_t id : {1, 2, 4}) AddSession(id);
    AddSession(3, true);
    EXPECT_EQ(Dispatch(2, 14, SessionsAny({1})), FM_OK);
    ASSERT_TRUE(Drained());
    EXPECT_EQ(DropCalls(),
              (std::vector<std::string>{"CFMClientMgr::delClient 2", "CAlmQueryTask::CloseClientQuery 2",
                                        "CTCBuffMgr::SessionClean 2", "CFMClientMgr::delClient 4",
                                        "CAlmQueryTask::CloseClientQuery 4", "CTCBuffMgr::SessionClean 4"}));
    EXPECT_EQ(Clients().Clients(), (std::set<int32_t>{1, 3}));
    EXPECT_TRUE(Traced(3, "SMAllLiveSessionID,SM_SIZE: 1,FM_SIZE: 4,North_SIZE: 1"));
    EXPECT_TRUE(Traced(3, "SMAllLiveSessionID,NorthUser session id is: 3"));
}

TEST_F(SysMaintainSMTest, LiveSessionsWithoutTheQueryTaskOnlyDropTheClients) {
    AddSession(1);
    AddSession(2);
    EXPECT_EQ(Dispatch(2, 14, SessionsAny({1})), FM_OK);
    ASSERT_TRUE(Drained());
    EXPECT_EQ(DropCalls(), std::vector<std::string>{"CFMClientMgr::delClient 2"});
    EXPECT_EQ(CTCBuffMgr::Instance()->Sessions(), (std::set<int32_t>{1, 2}));
}

struct ModeCase {
    const char* name;
    bool switchingIsClient;  // the flag delClientExceptOne answers
};

class ModeSwitchTest : public SysMaintainSMTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSwitchTest, KeepsOnlyTheSwitchingSession) {
    g_AlarmQueryTask = &m_queries;
    AddSession(1);
    AddSession(2);
    if (GetParam().switchingIsClient) AddSession(7);
    SecurityManagerEvent event = Event(2, 7, LongAny(0));
    event.setSessionID(7);
    event.setRole(L"admin");
    EXPECT_EQ(Dispatch(event), FM_OK);
    ASSERT_TRUE(Drained());
    std::vector<std::string> expected{"CFMClientMgr::delClientExceptOne 7"};
    if (GetParam().switchingIsClient) expected.push_back("CAlmQueryTask::CloseClientQuery 7");
    expected.push_back("CTCBuffMgr::SessionCleanExceptOne 7");
    EXPECT_EQ(DropCalls(), expected);
    EXPECT_EQ(Clients().Clients(), GetParam().switchingIsClient ? std::set<int32_t>{7} : std::set<int32_t>{});
    EXPECT_TRUE(Traced(2, "ProcessSMSystemModeSwitch,  Switch Mode  user name is: admin"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeSwitchTest,
                         ::testing::Values(ModeCase{"FlagTrue", true}, ModeCase{"FlagFalse", false}),
                         CaseName<ModeCase>);

TEST_F(SysMaintainSMTest, ModeSwitchIndicatorOtherThanZeroOrNoLongQueuesNothing) {
    AddSession(1);
    EXPECT_EQ(Dispatch(2, 7, LongAny(1)), FM_OK);
    EXPECT_EQ(Dispatch(2, 7, SessionsAny({1})), FM_DATA_ERROR);
    EXPECT_TRUE(Traced(5, " Process fail ret: 33011"));
    ASSERT_TRUE(Drained());
    EXPECT_TRUE(DropCalls().empty());
}

struct BadPayloadCase {
    const char* name;
    int16_t subType;
    const char* trace;
};

class BadSessionPayloadTest : public SysMaintainSMTest,
                              public ::testing::WithParamInterface<BadPayloadCase> {};

TEST_P(BadSessionPayloadTest, IsADataErrorAndQueuesNothing) {
    AddSession(1);
    EXPECT_EQ(Dispatch(2, GetParam().subType, LongAny(3)), FM_DATA_ERROR);
    EXPECT_EQ(Dispatch(2, GetParam().subType, CORBA::Any()), FM_DATA_ERROR);
    EXPECT_EQ(TraceCount(5, GetParam().trace), 2u);
    ASSERT_TRUE(Drained());
    EXPECT_TRUE(DropCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSessionPayloadTest,
    ::testing::Values(
        BadPayloadCase{"Logout", 25, "ProcessSMUserBeLogout, aAnyVal >>= logoutInfo, any not ok!"},
        BadPayloadCase{"LiveSessions", 14, "ProcessSMAllLiveSessionID, aAnyVal >>= SessionIDs, any not ok!"}),
    CaseName<BadPayloadCase>);

TEST_F(SysMaintainSMTest, RefusedPackFreesItsArgument) {
    CFMTaskMgr::Install(std::make_unique<ThrowingTaskMgr>());
    SecurityManagerEvent mode = Event(2, 7, LongAny(0));
    EXPECT_EQ(Dispatch(2, 25, LogoutAny(L"alice", 5)), FM_DATA_ERROR);
    EXPECT_EQ(Dispatch(2, 14, SessionsAny({1, 2})), FM_DATA_ERROR);
    EXPECT_EQ(Dispatch(mode), FM_DATA_ERROR);
    EXPECT_TRUE(Traced(5, "ProcessSMUserBeLogout, new CFMAsynMsgPack failed !"));
    EXPECT_TRUE(Traced(5, "ProcessSMAllLiveSessionID , new CFMAsynMsgPack failed !"));
    EXPECT_TRUE(Traced(5, "ProcessSMSystemModeSwitch , new CFMAsynMsgPack failed !"));
}

class ThrowingClients : public CFMClientMgr {
  public:
    int32_t delClient(int32_t) override { throw std::runtime_error("clients down"); }
    void delClientExceptOne(int32_t, bool&) override { throw std::runtime_error("clients down"); }
};

TEST_F(SysMaintainSMTest, AThrowingWorkerReportsOkAndFreesItsArgument) {
    g_AlarmQueryTask = &m_queries;
    CFMClientMgr::Install(std::make_unique<ThrowingClients>());
    CFMClientMgr::instance()->AddClient(2);
    EXPECT_EQ(CSysMaintainPeer::UserBeLogout(new int32_t(5)), FM_OK);
    EXPECT_EQ(CSysMaintainPeer::SystemModeSwitch(new int32_t(5)), FM_OK);
    EXPECT_EQ(CSysMaintainPeer::AllLiveSessionID(new std::set<uint32_t>{1}), FM_OK);
    EXPECT_TRUE(Traced(5, "SMUserBeLogout, catch some exception!"));
    EXPECT_TRUE(Traced(5, "SMSystemModeSwitch, catch some exception!"));
    EXPECT_TRUE(Traced(5, "SMAllLiveSessionID, catch some exception!"));
}

TEST_F(SysMaintainSMTest, WorkersWithoutArgumentFail) {
    EXPECT_EQ(CSysMaintainPeer::UserBeLogout(nullptr), FM_FAIL);
    EXPECT_EQ(CSysMaintainPeer::SystemModeSwitch(nullptr), FM_FAIL);
    EXPECT_EQ(CSysMaintainPeer::AllLiveSessionID(nullptr), FM_FAIL);
    EXPECT_TRUE(Traced(5, "SMAllLiveSessionID, argv is NULL!"));
}

// --- Security-object changes ---

TEST_F(SysMaintainSMTest, SecurityObjectChangesAskTheSecurityEventThreadForARefresh) {
    const SecurityManagerEvent event = Event(4, 1, CORBA::Any());
    EXPECT_EQ(CSysMaintainPeer::SOCreated(event), FM_FAIL);
    EXPECT_TRUE(Traced(5, "ProcessSMSOCreated, g_SMEvtProcessTask IS NULL !"));
    EXPECT_EQ(CSysMaintainPeer::SODeleted(event), FM_FAIL);
    g_SMEvtProcessTask = new CSMEventProcessTask;  // deleted by the library's shutdown
    EXPECT_EQ(CSysMaintainPeer::SOCreated(event), FM_OK);
    EXPECT_EQ(CSysMaintainPeer::SODeleted(event), FM_OK);
    EXPECT_TRUE(Eventually([] { return CFMClientMgr::instance()->RefreshCount() >= 1; }));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
