/*
 * Sends EAM events through CSysMaintain::ProcessSysEvent and checks what each tested pair of class
 * id and action sets off. The helpers pack a typed sequence into a CORBA::Any; the dispatcher acts
 * on it only if it holds the type that the pair reads, so the tests can supply a fitting or a
 * wrong payload. Results are read back from shared singletons: the MO-delete bookkeeping, the
 * change messages, the renames, the added NE types and the group-id map. Events name objects by
 * FDN while most results are keyed by oid, so the fixture sets up the mapping first.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "EAM.hh"
#include "eamevent/eam_event.h"
#include "fm_client/alm_info_notify.h"
#include "fm_common/fm_id_map_mgr.h"
#include "fm_common/ne_type.h"
#include "fm_common/rec_string_map.h"
#include "fm_message/message_send_tool.h"
#include "fmdb_common/service_flag.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/sys_maintain.h"
#include "maintenance/mo_delete_fixture.h"
#include "support/anys.h"
#include "support/cases.h"
#include "support/peers.h"

namespace Norvfm {
namespace test {
namespace {

using NameValues = std::vector<std::pair<std::string, std::string>>;
using TypeMap = std::map<int, std::string>;

// Serves both the attributes of a change and the features of a type, as their elements have the
// same name and value members.
template <class Seq>
void Fill(Seq& seq, const NameValues& entries) {
    // The length has to be set first: indexing a CORBA sequence is valid only below its current
    // length.
    seq.length(static_cast<CORBA::ULong>(entries.size()));
    for (CORBA::ULong i = 0; i < seq.length(); ++i) {
        // Assigning a const char* makes the CORBA string member copy the text, so the entries need
        // not outlive the sequence.
        seq[i].name = entries[i].first.c_str();
        seq[i].value = entries[i].second.c_str();
    }
}

CORBA::Any NEsAny(const std::vector<std::string>& fdns) {
    EAM::NESeq nes;
    nes.length(static_cast<CORBA::ULong>(fdns.size()));
    for (CORBA::ULong i = 0; i < nes.length(); ++i) nes[i].fdn = fdns[i].c_str();
    CORBA::Any any;
    // Inserting by reference copies the sequence into the Any, so the local one may go out of
    // scope.
    any <<= nes;
    return any;
}

// The attributes are a list and not a map, because a name may occur twice and its first occurrence
// has to be told from later ones.
CORBA::Any ChangesAny(const std::vector<std::pair<std::string, NameValues>>& changes) {
    EAM::ModifyInfoSeq seq;
    seq.length(static_cast<CORBA::ULong>(changes.size()));
    for (CORBA::ULong i = 0; i < seq.length(); ++i) {
        seq[i].fdn = changes[i].first.c_str();
        Fill(seq[i].attrs, changes[i].second);
    }
    CORBA::Any any;
    any <<= seq;
    return any;
}

CORBA::Any TypesAny(const std::vector<std::pair<CORBA::Long, NameValues>>& types) {
    EAM::TypeInfoSeq seq;
    seq.length(static_cast<CORBA::ULong>(types.size()));
    for (CORBA::ULong i = 0; i < seq.length(); ++i) {
        seq[i].id = types[i].first;
        Fill(seq[i].features, types[i].second);
    }
    CORBA::Any any;
    any <<= seq;
    return any;
}

class SysMaintainEAMTest : public MoDeleteTest {
  protected:
    void SetUp() override {
        MoDeleteTest::SetUp();
        // The oid comes first, the FDN second. An FDN without an entry, such as NE=unknown, has no
        // oid and is left out of the change messages.
        ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
        ProductCustomizeModuleManager::instance()->SetMapping("1002", "NE=2");
        ProductCustomizeModuleManager::instance()->SetMapping("NE-9", "NE=9");  // no valid oid
        ProductCustomizeModuleManager::instance()->SetMapping("3001", "Link=1");
    }

    static int Dispatch(int16_t classId, int16_t action, const CORBA::Any& data) {
        EAMEvent event;
        event.setClassID(classId);
        event.setActID(action);
        event.setData(data);
        // ProcessSysEvent takes the general event type, so the dispatcher has to work from what
        // this copy carries.
        Norvem::EventBase received = event;
        return CSysMaintain::Instance()->ProcessSysEvent(received);
    }
    static std::vector<CFMMessageSendTool::MoChange> MoChanges() {
        return CFMMessageSendTool::instance()->MoChangeMessages().Recent();
    }
    static std::vector<TypeMap> AddedTypes() { return CNEType::Instance()->AddedTypes(); }
    static std::vector<CRecStringMap::Rename> Renames() { return CRecStringMap::Instance()->Renames(); }
};

// --- NEs created and changed ---

TEST_F(SysMaintainEAMTest, CreatedNEsLeaveTheDeleteBookkeepingAndAreAnnouncedOnce) {
    CMODeleteProcess* process = Threadless();
    // Both NEs are marked as deleted, but only NE=1 is in the event below; NE=2 shows that the
    // others keep their mark.
    process->AsynchDeleteMO("NE=1", "NE");
    process->AsynchDeleteMO("NE=2", "NE");
    ASSERT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));

    EXPECT_EQ(Dispatch(1, 1, NEsAny({"NE=1", "NE=9"})), FM_OK);

    EXPECT_FALSE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
    EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1002")));
    EXPECT_TRUE(Traced(2, "CSysMaintain::ProcessEAMEvent, receive NE created event, oid:1001, fdn:NE=1"));
    // The invalid oid is reported twice for the one event, yet it does not keep 1001 from being
    // announced.
    EXPECT_EQ(TraceCount(5, "CSysMaintain::ProcessEAMEvent, invalid oid: NE-9, fdn: NE=9"), 2u);
    const std::vector<CFMMessageSendTool::MoChange> changes = MoChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, 0u);
    EXPECT_EQ(changes[0].oids, (std::list<std::string>{"1001"}));
    EXPECT_TRUE(AddedTypes().empty());
}

// In a shutdown, after the host destroyed the MO-delete task, a created NE does not make it again.
TEST_F(SysMaintainEAMTest, ACreatedNEWhileStoppingDoesNotBringBackTheMoDeleteTask) {
    CMODeleteProcess::instance();
    CMODeleteProcess::destroy();
    // The status has to be set before the event arrives, as it is what keeps the created NE from
    // making the task again.
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    EXPECT_EQ(Dispatch(1, 1, NEsAny({"NE=1"})), FM_OK);
    // Asked through the peer, because calling instance() would itself make the task.
    EXPECT_FALSE(CMODeleteProcessPeer::Alive());
}

struct NEChangeCase {
    const char* name;
    int16_t action;
    // One entry for each message, so an empty list means that nothing is sent. Action 2 sends kind
    // 1 and action 3 sends kind 2.
    std::vector<unsigned> kinds;  // the change messages sent
};

class NEChangeTest : public SysMaintainEAMTest, public ::testing::WithParamInterface<NEChangeCase> {};

TEST_P(NEChangeTest, NEsOfTheEventAreAnnouncedByAction) {
    const NEChangeCase& c = GetParam();
    // The unknown FDN sits in the middle to show that it is skipped without ending the loop, and
    // NE=2 comes first to show that the oids keep the order of the event.
    EXPECT_EQ(Dispatch(1, c.action, NEsAny({"NE=2", "NE=unknown", "NE=1"})), FM_OK);
    const std::vector<CFMMessageSendTool::MoChange> changes = MoChanges();
    ASSERT_EQ(changes.size(), c.kinds.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].kind, c.kinds[i]);
        EXPECT_EQ(changes[i].oids, (std::list<std::string>{"1002", "1001"}));
    }
    EXPECT_TRUE(AddedTypes().empty());
    // Action 3 renames only from a sequence of changes. Here it carries NEs, so it announces them
    // and renames nothing.
    EXPECT_TRUE(Renames().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NEChangeTest,
                         ::testing::Values(NEChangeCase{"Changed", 2, {1}},
                                           NEChangeCase{"AttributesChanged", 3, {2}},
                                           NEChangeCase{"OtherActionSendsNothing", 5, {}}),
                         CaseName<NEChangeCase>);

TEST_F(SysMaintainEAMTest, AnEmptyNESequenceIsAnnouncedEmpty) {
    // An empty sequence still has the expected type, so a message goes out with no oids, whereas
    // data of another type sends none.
    EXPECT_EQ(Dispatch(1, 2, NEsAny({})), FM_OK);
    const std::vector<CFMMessageSendTool::MoChange> changes = MoChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].oids.empty());
}

// --- Attribute changes ---

struct RenameCase {
    const char* name;
    int16_t classId;
    const char* fdn;
    std::vector<CRecStringMap::Rename> renames;  // in order
    CRecStringMap::Names names;                  // of the oid afterwards
};

class RenameTest : public SysMaintainEAMTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, TheFirstLabelRenamesAnNEOrALinkOnce) {
    const RenameCase& c = GetParam();
    // The label is not the first attribute, so it has to be searched for, and the second label
    // must not replace the first.
    const NameValues attrs = {{"vendor", "v"}, {"label", "first"}, {"label", "second"}};
    // NE=2 changes only its vendor. Without a label it gets no name, which the check on 1002 below
    // confirms.
    EXPECT_EQ(Dispatch(c.classId, 3, ChangesAny({{c.fdn, attrs}, {"NE=2", {{"vendor", "w"}}}})), FM_OK);
    EXPECT_EQ(Renames(), c.renames);
    std::string oid;
    // Names are stored by oid while the case gives an FDN: Link=1 is looked up as 3001.
    ProductCustomizeModuleManager::instance()->fdn2Oid(c.fdn, oid);
    const CRecStringMap::Names names = CRecStringMap::Instance()->NamesOf(oid);
    EXPECT_EQ(names.mo, c.names.mo);
    EXPECT_EQ(names.ne, c.names.ne);
    EXPECT_EQ(names.link, c.names.link);
    EXPECT_FALSE(CRecStringMap::Instance()->HasName("1002"));
    EXPECT_TRUE(MoChanges().empty());  // the data holds no NE sequence
}

// Class 1 sets the MO name and then the NE name, class 3 sets the link name alone, and class 2
// sets none although its data holds a label.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameTest,
    ::testing::Values(RenameCase{"NE",
                                 1,
                                 "NE=1",
                                 {{"setfdnOIDName", "1001", "first"}, {"setnefdnOIDName", "1001", "first"}},
                                 {"first", "first", ""}},
                      RenameCase{
                          "Link", 3, "Link=1", {{"setlinkfdnOIDName", "3001", "first"}}, {"", "", "first"}},
                      // The attribute change does not test the oid.
                      RenameCase{"NEWithInvalidOid",
                                 1,
                                 "NE=9",
                                 {{"setfdnOIDName", "NE-9", "first"}, {"setnefdnOIDName", "NE-9", "first"}},
                                 {"first", "first", ""}},
                      RenameCase{"OtherClassRenamesNothing", 2, "NE=1", {}, {"", "", ""}}),
    CaseName<RenameCase>);

// --- New NE types ---

TEST_F(SysMaintainEAMTest, NewNETypesAreNamedByTheirFirstLabel) {
    // Type 7 has two labels and takes Router, type 8 has none and is left out, and -2 shows that a
    // negative id is accepted.
    EXPECT_EQ(Dispatch(5, 9,
                       TypesAny({{7, {{"vendor", "x"}, {"label", "Router"}, {"label", "Other"}}},
                                 {8, {{"vendor", "y"}}},
                                 {-2, {{"label", "Switch"}}}})),
              FM_OK);
    // One map in the list means one call with both types, not a call for each type.
    EXPECT_EQ(AddedTypes(), (std::vector<TypeMap>{{{7, "Router"}, {-2, "Switch"}}}));
    EXPECT_TRUE(Traced(3, "CSysMaintain::ProcessEAMEvent add NE Type Id:7,name:Router"));
    EXPECT_EQ(TraceCount(3, "CSysMaintain::ProcessEAMEvent add NE Type Id:"), 2u);
}

TEST_F(SysMaintainEAMTest, TypesWithoutLabelsHandOverAnEmptyMap) {
    // The host call is made even when there is nothing to add, so one empty map is recorded and
    // not an empty list.
    EXPECT_EQ(Dispatch(5, 9, TypesAny({{7, {{"vendor", "x"}}}})), FM_OK);
    EXPECT_EQ(AddedTypes(), (std::vector<TypeMap>{TypeMap{}}));
}

// Data of another type than the row reads: the row does nothing, and only a class-1 NE sequence
// is announced.
TEST_F(SysMaintainEAMTest, DataOfAnotherTypeDoesNothing) {
    struct Case {
        const char* name;
        int16_t classId;
        int16_t action;
        CORBA::Any data;
    };
    const Case cases[] = {
        {"created NEs as a long", 1, 1, LongAny(1)},
        {"created NEs as types", 1, 1, TypesAny({{7, {{"label", "Router"}}}})},
        {"attribute change as a long", 3, 3, LongAny(1)},
        {"new types as NEs", 5, 9, NEsAny({"NE=1"})},
        {"new types empty", 5, 9, CORBA::Any()},
    };
    CMODeleteProcess* process = Threadless();
    // The mark on NE=1 is the probe for the first two cases: a create event that was wrongly acted
    // on would clear it.
    process->AsynchDeleteMO("NE=1", "NE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dispatch(c.classId, c.action, c.data), FM_OK);
    }
    // The cases share one state, so an effect left by one of them would still show in these checks
    // after the loop.
    EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
    EXPECT_TRUE(AddedTypes().empty());
    EXPECT_TRUE(MoChanges().empty());
    EXPECT_TRUE(Renames().empty());
}

class ThrowingNEType : public CNEType {
  public:
    void addNewNEType(const TypeMap&) override { throw std::runtime_error("types down"); }
};

TEST_F(SysMaintainEAMTest, AThrowingHostCallIsAnExceptionOfTheDispatcher) {
    CNEType::Install(std::make_unique<ThrowingNEType>());
    // An empty sequence is enough to reach the throwing call. The exception does not leave
    // ProcessSysEvent but comes back as FM_EXCEPTION with a trace.
    EXPECT_EQ(Dispatch(5, 9, TypesAny({})), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "Process system event failed !"));
}

// --- The group-id map ---

class FailingIdMapTables : public Norvfmdb::host::CFMIdMapTables {
  public:
    // Fails without storing anything, which is why the map read afterwards is empty.
    int32_t replaceRows(const std::string&, const Norvfmdb::IdMap&) override { return FM_FAIL; }
};

class FailingIdMapMgr : public FmIDMapMgr {
  public:
    int32_t UpgradeGroupIdMap() override {
        // The base call still runs, so the call shows up among the recorded ones; only its result
        // is turned into a failure.
        FmIDMapMgr::UpgradeGroupIdMap();
        return FM_FAIL;
    }
};

struct GroupMapCase {
    const char* name;
    bool storeFails;
    bool upgradeFails;
    // One entry for each step that fails. An empty list means that updateGroupIDMap must leave no
    // level 5 trace.
    std::vector<std::string> traces;  // level 5
};

class GroupIdMapTest : public SysMaintainEAMTest, public ::testing::WithParamInterface<GroupMapCase> {};

TEST_P(GroupIdMapTest, ReloadedTypesBecomeTheMapAndTheClientsAreToldWhateverFails) {
    const GroupMapCase& c = GetParam();
    // The replacements have to be installed before the event is dispatched, because the dispatcher
    // reaches them through their singletons.
    if (c.storeFails) Norvfmdb::host::CFMIdMapTables::Install(std::make_unique<FailingIdMapTables>());
    if (c.upgradeFails) FmIDMapMgr::Install(std::make_unique<FailingIdMapMgr>());
    const TypeMap types = {{1, "Router"}, {2, "Switch"}};
    CNEType::Instance()->SetTypeTable(types);

    // This pair needs no payload: the types come from the table set above, so an empty Any is
    // enough.
    EXPECT_EQ(Dispatch(10, 14, CORBA::Any()), FM_OK);

    // The same three calls are expected in each case, so a failed store must not stop the upgrade.
    // The 2 matches the two types in the table.
    EXPECT_EQ(CallsOf(""), (std::vector<std::string>{"CNEType::InitNEType", "CFMDBUtil::updateGroupIDMap 2",
                                                     "FmIDMapMgr::UpgradeGroupIdMap"}));
    EXPECT_TRUE(Traced(2, "CSysMaintain::updateGroupIDMap, getNeTypeMap.size() = [2]"));
    for (const std::string& trace : c.traces) EXPECT_TRUE(Traced(5, trace)) << trace;
    if (c.traces.empty()) {
        EXPECT_EQ(TraceCount(5, "CSysMaintain::updateGroupIDMap"), 0u);
    }
    // Only the store decides the content: a failed upgrade leaves both types in the map, a failed
    // store leaves it empty.
    EXPECT_EQ(FmIDMapMgr::Instance()->IdMap("groupId"), c.storeFails ? TypeMap() : types);

    const std::vector<SentEvent> events = Sent();
    // Exactly one event goes out, also when both steps failed, so clients are told even if the map
    // did not change.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].caller, "CSysMaintain::updateGroupIDMap");
    EXPECT_EQ(events[0].event.getEventType(), "fmOtherNotify");
    // Reads the event back through the notify type, which checks that the operation, code, session
    // and text survive the packing.
    const CAlmInfoNotify notify(events[0].event);
    EXPECT_EQ(notify.getOperationID(), 62);
    EXPECT_EQ(notify.getErrorCode(), -1);
    EXPECT_EQ(notify.getSessionID(), -1);
    EXPECT_EQ(notify.getAddition(), "");
    EXPECT_TRUE(Traced(2, "CSysMaintain::updateGroupIDMap send id_map_update event "));
    EXPECT_TRUE(MoChanges().empty());
}

// Covers the four combinations of the two flags. BothFail expects both traces, which shows that
// the first failure does not hide the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupIdMapTest,
    ::testing::Values(
        GroupMapCase{"AllWork", false, false, {}},
        GroupMapCase{"StoreFails", true, false, {"CSysMaintain::updateGroupIDMap, updateGroupIDMap fail."}},
        GroupMapCase{"UpgradeFails", false, true, {"CSysMaintain::updateGroupIDMap UpgradeIdMap fail! "}},
        GroupMapCase{"BothFail",
                     true,
                     true,
                     {"CSysMaintain::updateGroupIDMap, updateGroupIDMap fail.",
                      "CSysMaintain::updateGroupIDMap UpgradeIdMap fail! "}}),
    CaseName<GroupMapCase>);

}  // namespace
}  // namespace test
}  // namespace Norvfm
