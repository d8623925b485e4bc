/*
 * Checks the changes and reads of object groups and alarm name groups made through Op(): who may
 * change a group, what reaches the store, what is traced and audited, and which named lock is held
 * meanwhile. GroupTest puts groups 5 and 9 into both stores, and the expected ids start from those
 * two. The owner rules are table driven: OwnerRows builds the rows, OwnerTest::Run turns a row
 * into a call, and the test compares its result, store calls, remaining ids, traces and audit.
 * Super users, faults and replaced stores have to be set up before the call they are meant to
 * affect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common_client/norv_msg.h"
#include "config/alm_attr_op_fixture.h"
#include "fm_common/fm_audit.h"
#include "fm_common/mutex_guard.h"
#include "fm_common/string_convert.h"
#include "fm_mrbinvoker/call_sm_impl.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// These names have to match the ones the operations lock under, because the tests ask
// CFMMutexGuard about them by name. With a different name LockHolder would block nobody and the
// IsHeld checks would look at an unrelated lock.
const char* const kObjLock = "CObjGroupConfigMgr";
const char* const kNameLock = "CNameGroupConfigMgr";
// The value is also written out as text in RefusalTrace ("owner:[400]"), so both have to change
// together.
constexpr int32_t kOtherUser = 400;  // owner of group 9; the client is user 321
// An id that neither store holds. The expected trace "can't find record[42]" and the audit detail
// L"42" spell it out, so they depend on this value.
constexpr int32_t kUnknownId = 42;

enum class Store { OBJ, NAME };

const char* StoreName(Store store) {
    return store == Store::OBJ ? "Obj" : "Name";
}

// Holds a named lock on a thread of its own until released, as the MO-delete thread does.
class LockHolder {
  public:
    // The constructor returns after the new thread has the lock, so a test can start its competing
    // call at once without a race over who locks first. The name is captured by value, which keeps
    // it valid in the thread after the constructor's argument is gone.
    explicit LockHolder(const std::string& name)
        : m_thread([this, name] {
              CFMMutexGuard lock(name);
              m_held.CountDown();
              // The guard lives in the lambda's scope, so the lock is freed when this wait ends
              // and the lambda returns.
              m_release.Wait();
          }) {
        m_held.Wait();
    }
    ~LockHolder() {
        // A test may already have called Release, so the latch is counted down a second time here
        // and has to accept that. Without this call, a test that did not release would block
        // forever in the join below.
        Release();
        m_thread.join();
    }
    void Release() { m_release.CountDown(); }

  private:
    // Both latches are declared before m_thread because members are initialized in declaration
    // order and the thread uses them as soon as it starts. Moving the thread above them would let
    // it touch latches that are not constructed yet.
    Latch m_held{1};
    Latch m_release{1};
    std::thread m_thread;
};

// Shared fixture of the group tests. The static helpers fetch the manager through instance() at
// each call, so after a test installs another store they work on the new one.
class GroupTest : public AttrOpTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first, as the lines below already use Client() and the
        // stores.
        AttrOpTest::SetUp();
        // Each key's description is the key itself, so a single record names its key.
        for (const char* key : {"Add_Object_Group_Attr", "Del_Object_Group_Attr", "Update_Object_Group_Attr",
                                "Add_Name_Group_Attr", "Del_Name_Group_Attr", "Update_Name_Group_Attr"})
            NorvMsg::instance()->SetMsg(std::string("/fmAuditInfo/OperationTypeList/") + key,
                                        "OperationViewDesc", key);
        // Each store gets one group of the client and one of a foreign user under the same ids, so
        // a table row can run unchanged on either store.
        ObjGroups().Put(ObjGroup(5, Client().userId));
        ObjGroups().Put(ObjGroup(9, kOtherUser));
        NameGroups().Put(NameGroup(5, Client().userId));
        NameGroups().Put(NameGroup(9, kOtherUser));
    }

    static CObjGroupConfigMgr& ObjGroups() { return *CObjGroupConfigMgr::instance(); }
    static CNameGroupConfigMgr& NameGroups() { return *CNameGroupConfigMgr::instance(); }
    static void MakeSuperUser(const ClientOPInfo_t& client) {
        CFMCallSMImpl::instance()->AddSuperUser(client.clientName);
    }
    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }

    // Two calls with the same id and owner build equal groups. The read test relies on this when
    // it compares whole groups with freshly built ones instead of the stored objects.
    static ObjectGroupAttr_t ObjGroup(int32_t id, int32_t owner) {
        ObjectGroupAttr_t group;
        group.groupId = id;
        group.owner = owner;
        group.name = "core routers";
        group.members = {1001, 1002};
        return group;
    }
    static AlarmNameGroupAttr_t NameGroup(int32_t id, int32_t owner) {
        AlarmNameGroupAttr_t group;
        group.groupId = id;
        group.owner = owner;
        group.name = "link alarms";
        group.members = {kA, kB};
        return group;
    }
    static std::vector<host::GroupCall> Calls(Store store) {
        return store == Store::OBJ ? ObjGroups().Calls() : NameGroups().Calls();
    }
    // The store's calls other than the group reads.
    static std::vector<std::string> Changes(Store store) {
        // Whatever is not one of the two read operations counts as a change, so a new read
        // operation in a store has to be added to this filter and to GroupsRead. A change the
        // store answered with an error is listed too: the NotStored rows expect FM_FAIL and still
        // a store call.
        std::vector<std::string> changes;
        for (const host::GroupCall& call : Calls(store))
            if (call.operation != "queryObjectGroupAttrs" && call.operation != "getAllAlarmNameGroups")
                changes.push_back(call.operation);
        return changes;
    }
    // Tells whether the owner check went as far as reading the groups. A read that was made to
    // fail still counts, as the ReadFails rows expect true here.
    static bool GroupsRead(Store store) {
        for (const host::GroupCall& call : Calls(store))
            if (call.operation == "queryObjectGroupAttrs" || call.operation == "getAllAlarmNameGroups")
                return true;
        return false;
    }
    // Keeps the order in which the store returns its groups. The expected vectors are compared
    // element by element, so they list 5 before 9.
    static std::vector<int32_t> StoredIds(Store store) {
        std::vector<int32_t> ids;
        if (store == Store::OBJ)
            for (const ObjectGroupAttr_t& group : ObjGroups().Stored()) ids.push_back(group.groupId);
        else
            for (const AlarmNameGroupAttr_t& group : NameGroups().Stored()) ids.push_back(group.groupId);
        return ids;
    }
};

// --- The owner check over every changing path ---

enum class Path { SINGLE_DEL, SINGLE_UPDATE, BATCH_DEL, LIST_DEL, LIST_UPDATE };
// What the owner check meets, for its trace; NONE: no check runs.
enum class Check { NONE, OWN, FOREIGN, SUPER_USER, NOT_STORED, READ_FAILS, EMPTY };

// The client as a super user, or the store's group read failing.
enum class Setup { PLAIN, SUPER_USER, READ_FAILS };

// The audit record of single changes and batch deletes; the list change writes none.
struct Audit {
    int32_t result = 0;
    std::wstring detail;
    uint32_t count = 0;
    uint32_t failed = 0;
};

// One call and everything expected of it. The tables fill the fields by position, so a field added
// or moved here shifts the values in every row. `setup` is what the test arranges beforehand,
// while `check` is the outcome the owner check should then reach.
struct OwnerCase {
    const char* name;
    Path op;
    std::list<int32_t> ids;
    Setup setup;
    Check check;
    int32_t result;
    // Tells whether a changing operation got to the store, whatever its result. NotStored expects
    // true with FM_FAIL on a single change: the owner check lets an unknown id pass and the store
    // itself refuses it.
    bool storeCalled;
    // False for a super user, whose right is settled before any group is read, and for an empty
    // list, which leaves nothing to look up.
    bool groupsRead;
    std::vector<int32_t> storedAfter;
    Audit audit;
};

// A case on one store, named "<store>_<path>_<case>".
struct OwnerRow {
    std::string name;
    Store store;
    OwnerCase c;
};

bool IsList(Path op) {
    return op == Path::LIST_DEL || op == Path::LIST_UPDATE;
}

// The owner check's trace for what it met, at the store's level.
struct ExpectedTrace {
    int level;
    std::string text;
};

// Returns false and leaves `trace` untouched when the check should write nothing of its own. The
// ids are fixed in the texts, so a FOREIGN row has to use 9 as its foreign id and a NOT_STORED row
// 42. For FOREIGN, READ_FAILS and EMPTY the object store traces at TRACE_ERROR and the name store
// at TRACE_PROGRESS; the other two outcomes share one level.
bool OwnerTrace(Store store, Check check, ExpectedTrace& trace) {
    const bool obj = store == Store::OBJ;
    const std::string prefix = obj ? "CAlmAttrOP::checkObjGroupOwner," : "CAlmAttrOP::checkNameGroupOwner,";
    switch (check) {
        case Check::FOREIGN:
            trace = {obj ? TRACE_ERROR : TRACE_PROGRESS, prefix + "User[321],can't operate record[9]"};
            return true;
        case Check::SUPER_USER:
            trace = {TRACE_PROGRESS, prefix + "batch,Current op user inGroup!"};
            return true;
        case Check::NOT_STORED:
            trace = {TRACE_PROGRESS, prefix + "can't find record[42]"};
            return true;
        case Check::READ_FAILS:
            trace = {obj ? TRACE_ERROR : TRACE_PROGRESS,
                     prefix + (obj ? "getAllObjectGroups fail." : "getAllAlarmNameGroups fail.")};
            return true;
        case Check::EMPTY:
            trace = {obj ? TRACE_ERROR : TRACE_PROGRESS, prefix + "lstIDs is empty."};
            return true;
        case Check::NONE:
        case Check::OWN:
            return false;
    }
    // Reached just for a value outside the enumerators, since each case above returns.
    return false;
}

// The refusal's trace of the operation on the client's group `id` (9 is user 400's); the
// object-group update has none.
bool RefusalTrace(Store store, Path op, int32_t id, ExpectedTrace& trace) {
    const bool obj = store == Store::OBJ;
    switch (op) {
        case Path::SINGLE_DEL:
            trace =
                obj ? ExpectedTrace{TRACE_ERROR,
                                    "CAlmAttrOP::setObjectGroupAttr,user[321] no delete right for "
                                    "ruleid:[" +
                                        std::to_string(id) + "],owner:[" + (id == 9 ? "400" : "321") + "]"}
                    : ExpectedTrace{TRACE_PROGRESS,
                                    "CAlmAttrOP::setSingleAlarmNameGroupAttr,user[321] no delete "
                                    "right"};
            return true;
        case Path::SINGLE_UPDATE:
            if (obj) return false;
            trace = {TRACE_PROGRESS, "CAlmAttrOP::setSingleAlarmNameGroupAttr,user[321] no update right"};
            return true;
        case Path::BATCH_DEL:
            trace = {TRACE_PROGRESS, obj ? "CAlmAttrOP::batchDelObjectGroupAttr,no delete right"
                                         : "CAlmAttrOP::batchDelNameGroupAttr,no delete right"};
            return true;
        case Path::LIST_DEL:
            trace = {TRACE_PROGRESS, "CAlmAttrOP::setAlarmNameGroupAttrs,no delete right"};
            return true;
        case Path::LIST_UPDATE:
            trace = {TRACE_PROGRESS, "CAlmAttrOP::setAlarmNameGroupAttrs,no update right"};
            return true;
    }
    return false;
}

// Picks the audit key, which for single changes is also the expected description, thanks to the
// messages set in SetUp. List paths write no audit record, so the test returns before it asks for
// their key.
const char* AuditKey(Store store, Path op) {
    if (op == Path::SINGLE_UPDATE)
        return store == Store::OBJ ? "Update_Object_Group_Attr" : "Update_Name_Group_Attr";
    return store == Store::OBJ ? "Del_Object_Group_Attr" : "Del_Name_Group_Attr";
}

class OwnerTest : public GroupTest, public ::testing::WithParamInterface<OwnerRow> {
  protected:
    // Sends one case through the operation that belongs to its path. Object groups are deleted
    // with type 116 and updated with 117, name groups with 2 and 3. The single paths use the first
    // id alone, and the list path builds a whole group for each id.
    int Run(Store store, const OwnerCase& c) {
        // The client sends the group as it knows it: the stored one, or one of its own.
        const int32_t id = c.ids.empty() ? 0 : c.ids.front();
        // The owner sent agrees with the stored one for 5 and 9. For the unknown id 42 it is the
        // client, yet the expected trace there is still "can't find record[42]", so the check goes
        // by the stored groups.
        const int32_t owner = id == 9 ? kOtherUser : Client().userId;
        int32_t newId = 0;
        const bool del = c.op == Path::SINGLE_DEL;
        if (c.op == Path::SINGLE_DEL || c.op == Path::SINGLE_UPDATE) {
            if (store == Store::OBJ) {
                ObjectGroupAttr_t group = ObjGroup(id, owner);
                return Op().setObjectGroupAttr(Client(), del ? 116 : 117, group, newId);
            }
            AlarmNameGroupAttr_t group = NameGroup(id, owner);
            return Op().setSingleAlarmNameGroupAttr(Client(), del ? 2 : 3, group, newId);
        }
        // The case is const and its expectations are read after the call, so the operation gets a
        // list of its own.
        std::list<int32_t> ids = c.ids;
        if (c.op == Path::BATCH_DEL)
            return store == Store::OBJ ? Op().batchDelObjectGroupAttr(Client(), ids)
                                       : Op().batchDelNameGroupAttr(Client(), ids);
        std::list<AlarmNameGroupAttr_t> groups;
        for (int32_t listed : c.ids)
            groups.push_back(NameGroup(listed, listed == 9 ? kOtherUser : Client().userId));
        return Op().setAlarmNameGroupAttrs(Client(), c.op == Path::LIST_DEL ? 2 : 3, groups);
    }
};

TEST_P(OwnerTest, OnlyTheOwnerOrASuperUserReachesTheStore) {
    const Store store = GetParam().store;
    const OwnerCase& c = GetParam().c;
    // Both setups have to be in place before Run, because the owner check asks for super-user
    // rights and reads the groups during the call.
    if (c.setup == Setup::SUPER_USER) MakeSuperUser(Client());
    if (c.setup == Setup::READ_FAILS)
        Faults().Answer(store == Store::OBJ ? "CObjGroupConfigMgr::queryObjectGroupAttrs"
                                            : "CNameGroupConfigMgr::getAllAlarmNameGroups",
                        FM_DB_CONNECT_FAIL);

    EXPECT_EQ(Run(store, c), c.result);

    EXPECT_EQ(!Changes(store).empty(), c.storeCalled);
    EXPECT_EQ(GroupsRead(store), c.groupsRead);
    EXPECT_EQ(StoredIds(store), c.storedAfter);
    ExpectedTrace trace;
    if (OwnerTrace(store, c.check, trace)) {
        EXPECT_EQ(TraceCount(trace.level, trace.text), 1u) << trace.text;
    }
    // A check that ran without a store call afterwards means the operation was refused. NONE is
    // left out since an empty list on the list path skips the check and goes on to the store.
    if (c.check != Check::NONE && !c.storeCalled) {
        if (RefusalTrace(store, c.op, c.ids.empty() ? 0 : c.ids.front(), trace))
            EXPECT_EQ(TraceCount(trace.level, trace.text), 1u) << trace.text;
        else
            EXPECT_EQ(TraceCount(0, "CAlmAttrOP::setObjectGroupAttr,"), 0u)
                << "the refused update has no trace";
    }
    // A plain client is tested for super-user rights before its groups are compared, and that
    // failed test leaves this trace even when the client owns the group and the change succeeds.
    // Rows with an empty list or a super user carry no such expectation.
    if (c.check != Check::NONE && c.check != Check::EMPTY && c.setup != Setup::SUPER_USER) {
        EXPECT_TRUE(Traced(TRACE_ERROR, "AllNetworkRightCheck, failed! client name is: alice"));
    }

    const std::vector<AuditRecord> audits = Audits();
    if (IsList(c.op)) {
        EXPECT_TRUE(audits.empty());
        return;
    }
    // ASSERT rather than EXPECT, because the next line would read past the end of an empty vector.
    ASSERT_EQ(audits.size(), 1u);
    const AuditRecord& audit = audits[0];
    EXPECT_EQ(audit.kind, 8);
    EXPECT_EQ(audit.result, c.audit.result);
    EXPECT_EQ(audit.detail, c.audit.detail);
    EXPECT_EQ(audit.itemCount, c.audit.count);
    EXPECT_EQ(audit.user, "alice");
    // Batch deletes are audited in the "scope" form, which carries the key and the number of
    // failed items. Single changes use the "single" form and are recognized by their description,
    // so their failed count is not compared.
    if (c.op == Path::BATCH_DEL) {
        EXPECT_EQ(audit.form, "scope");
        EXPECT_EQ(audit.key, AuditKey(store, c.op));
        EXPECT_TRUE(audit.resultSet);
        EXPECT_EQ(audit.failedCount, c.audit.failed);
    } else {
        EXPECT_EQ(audit.form, "single");
        EXPECT_EQ(audit.description, StringToWstring(AuditKey(store, c.op)));
    }
}

const char* OpName(Path op) {
    switch (op) {
        case Path::SINGLE_DEL:
            return "SingleDel";
        case Path::SINGLE_UPDATE:
            return "SingleUpdate";
        case Path::BATCH_DEL:
            return "BatchDel";
        case Path::LIST_DEL:
            return "ListDel";
        case Path::LIST_UPDATE:
            return "ListUpdate";
    }
    return "";
}

// Builds the same five cases for a single delete or a single update. They differ in `op` and in
// the ids left after a success: deleting own group 5 leaves {9}, deleting 9 as a super user leaves
// {5}, while an update leaves {5, 9}. Refused and failed calls leave both groups in either case.
std::vector<OwnerCase> SingleCases(Path op) {
    const bool del = op == Path::SINGLE_DEL;
    // A deleted own group is gone; a foreign one stays; the store fails on an id it does not hold.
    const std::vector<int32_t> ownDone = del ? std::vector<int32_t>{9} : std::vector<int32_t>{5, 9};
    const std::vector<int32_t> foreignDone = del ? std::vector<int32_t>{5} : std::vector<int32_t>{5, 9};
    return {
        {"Own", op, {5}, Setup::PLAIN, Check::OWN, FM_OK, true, true, ownDone, {FM_OK, L"5", 1}},
        {"Foreign", op, {9}, Setup::PLAIN, Check::FOREIGN, FM_FAIL, false, true, {5, 9}, {FM_FAIL, L"9", 1}},
        {"ForeignBySuperUser",
         op,
         {9},
         Setup::SUPER_USER,
         Check::SUPER_USER,
         FM_OK,
         true,
         false,
         foreignDone,
         {FM_OK, L"9", 1}},
        {"NotStored",
         op,
         {kUnknownId},
         Setup::PLAIN,
         Check::NOT_STORED,
         FM_FAIL,
         true,
         true,
         {5, 9},
         {FM_FAIL, L"42", 1}},
        {"ReadFails",
         op,
         {5},
         Setup::READ_FAILS,
         Check::READ_FAILS,
         FM_FAIL,
         false,
         true,
         {5, 9},
         {FM_FAIL, L"5", 1}},
    };
}

// Gives names such as "Obj_SingleDel_Own". GoogleTest requires parameter names to be unique and
// made of letters, digits and underscores, so two cases of one path must not share a name.
std::string Named(Store store, const OwnerCase& c) {
    return std::string(StoreName(store)) + "_" + OpName(c.op) + "_" + c.name;
}

// Combines ten single and seven batch cases with both stores and adds ten list cases for the name
// store, 2 * 17 + 10 = 44 rows.
std::vector<OwnerRow> OwnerRows() {
    std::vector<OwnerCase> common;
    for (Path op : {Path::SINGLE_DEL, Path::SINGLE_UPDATE})
        for (const OwnerCase& c : SingleCases(op)) common.push_back(c);
    const Path batch = Path::BATCH_DEL;
    // A batch is refused as a whole: with {5, 9} the client's own group 5 stays too, and both
    // items count as failed. An unknown id is no refusal: {5, 42} deletes 5, answers FM_HOK and
    // counts 2 - 1 = 1 failed. The audit detail holds the first id of the list, the count its full
    // length.
    const std::vector<OwnerCase> batchCases = {
        {"Own", batch, {5}, Setup::PLAIN, Check::OWN, FM_OK, true, true, {9}, {FM_OK, L"5", 1, 0}},
        {"Foreign",
         batch,
         {9},
         Setup::PLAIN,
         Check::FOREIGN,
         FM_FAIL,
         false,
         true,
         {5, 9},
         {FM_FAIL, L"9", 1, 1}},
        {"OneForeign",
         batch,
         {5, 9},
         Setup::PLAIN,
         Check::FOREIGN,
         FM_FAIL,
         false,
         true,
         {5, 9},
         {FM_FAIL, L"5", 2, 2}},
        {"SuperUser",
         batch,
         {5, 9},
         Setup::SUPER_USER,
         Check::SUPER_USER,
         FM_OK,
         true,
         false,
         {},
         {FM_OK, L"5", 2, 0}},
        {"NotStored",
         batch,
         {5, kUnknownId},
         Setup::PLAIN,
         Check::NOT_STORED,
         FM_HOK,
         true,
         true,
         {9},
         {FM_HOK, L"5", 2, 1}},
        {"ReadFails",
         batch,
         {5},
         Setup::READ_FAILS,
         Check::READ_FAILS,
         FM_FAIL,
         false,
         true,
         {5, 9},
         {FM_FAIL, L"5", 1, 1}},
        {"Empty", batch, {}, Setup::PLAIN, Check::EMPTY, FM_FAIL, false, false, {5, 9}, {FM_FAIL, L"", 0, 0}},
    };
    common.insert(common.end(), batchCases.begin(), batchCases.end());
    const Path del = Path::LIST_DEL;
    const Path update = Path::LIST_UPDATE;
    // An empty list is treated differently here than in a batch: it runs no owner check, reaches
    // the store and answers FM_OK, where the batch answers FM_FAIL without a store call. The audit
    // part stays at its defaults because it is not compared for list paths.
    const std::vector<OwnerCase> list = {
        {"Own", del, {5}, Setup::PLAIN, Check::OWN, FM_OK, true, true, {9}, {}},
        {"Foreign", del, {9}, Setup::PLAIN, Check::FOREIGN, FM_FAIL, false, true, {5, 9}, {}},
        {"OneForeign", del, {5, 9}, Setup::PLAIN, Check::FOREIGN, FM_FAIL, false, true, {5, 9}, {}},
        {"SuperUser", del, {9}, Setup::SUPER_USER, Check::SUPER_USER, FM_OK, true, false, {5}, {}},
        {"NotStored", del, {kUnknownId}, Setup::PLAIN, Check::NOT_STORED, FM_FAIL, true, true, {5, 9}, {}},
        {"ReadFails", del, {5}, Setup::READ_FAILS, Check::READ_FAILS, FM_FAIL, false, true, {5, 9}, {}},
        {"Empty", del, {}, Setup::PLAIN, Check::NONE, FM_OK, true, false, {5, 9}, {}},
        {"Own", update, {5}, Setup::PLAIN, Check::OWN, FM_OK, true, true, {5, 9}, {}},
        {"Foreign", update, {9}, Setup::PLAIN, Check::FOREIGN, FM_FAIL, false, true, {5, 9}, {}},
        {"Empty", update, {}, Setup::PLAIN, Check::NONE, FM_OK, true, false, {5, 9}, {}},
    };
    std::vector<OwnerRow> rows;
    for (Store store : {Store::OBJ, Store::NAME})
        for (const OwnerCase& c : common) rows.push_back({Named(store, c), store, c});
    for (const OwnerCase& c : list) rows.push_back({Named(Store::NAME, c), Store::NAME, c});
    return rows;
}

// ValuesIn copies the rows, so the temporary vector may go away afterwards. The case names point
// to string literals and stay valid in the copies.
INSTANTIATE_TEST_SUITE_P(Cases, OwnerTest, ::testing::ValuesIn(OwnerRows()), CaseName<OwnerRow>);

// --- Adds, operation types, store details ---

struct AddCase {
    const char* name;
    Store store;
    bool storeFails;
    int32_t result;
    // The id as the audit shows it: "10" after a successful add and "-1" when the store fails.
    std::wstring detail;
};

class AddTest : public GroupTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddTest, AnAddKeepsTheRecordsOwnerAndAuditsTheNewId) {
    const AddCase& c = GetParam();
    const bool obj = c.store == Store::OBJ;
    if (c.storeFails)
        Faults().Answer(
            obj ? "CObjGroupConfigMgr::addObjectGroupAttrs" : "CNameGroupConfigMgr::addSingleNameGroupAttr",
            FM_DB_CONNECT_FAIL);
    int32_t newId = 0;
    int result = 0;
    if (obj) {
        // The group is sent with owner 400 although the client is user 321, so an add that
        // replaced the owner with the caller would show in the comparison below.
        ObjectGroupAttr_t group = ObjGroup(0, kOtherUser);
        result = Op().setObjectGroupAttr(Client(), 115, group, newId);
    } else {
        AlarmNameGroupAttr_t group = NameGroup(0, kOtherUser);
        result = Op().setSingleAlarmNameGroupAttr(Client(), 1, group, newId);
    }

    EXPECT_EQ(result, c.result);
    // Expected in the failing rows as well: there the id is still handed out, while the audit
    // detail reads "-1".
    EXPECT_EQ(newId, 10) << "the store's next id";
    EXPECT_FALSE(GroupsRead(c.store)) << "no owner check on add";
    // The count shows that the security manager was not even asked, which a missing trace alone
    // would not prove.
    EXPECT_EQ(CFMCallSMImpl::instance()->SuperUserChecks(), 0);
    if (obj)
        EXPECT_EQ(ObjGroups().Stored().back().owner, kOtherUser);
    else
        EXPECT_EQ(NameGroups().Stored().back().owner, kOtherUser);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "single");
    EXPECT_EQ(audits[0].description, StringToWstring(obj ? "Add_Object_Group_Attr" : "Add_Name_Group_Attr"));
    EXPECT_EQ(audits[0].kind, 8);
    EXPECT_EQ(audits[0].result, c.result);
    EXPECT_EQ(audits[0].detail, c.detail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddTest,
    ::testing::Values(AddCase{"Obj_Ok", Store::OBJ, false, FM_OK, L"10"},
                      AddCase{"Obj_StoreFails", Store::OBJ, true, FM_DB_CONNECT_FAIL, L"-1"},
                      AddCase{"Name_Ok", Store::NAME, false, FM_OK, L"10"},
                      AddCase{"Name_StoreFails", Store::NAME, true, FM_DB_CONNECT_FAIL, L"-1"}),
    [](const ::testing::TestParamInfo<AddCase>& row) { return std::string(row.param.name); });

TEST_F(GroupTest, AnUnknownOperationTypeIsRefusedWithoutAuditOrStoreCall) {
    int32_t newId = 0;
    ObjectGroupAttr_t objGroup = ObjGroup(5, Client().userId);
    AlarmNameGroupAttr_t nameGroup = NameGroup(5, Client().userId);
    std::list<AlarmNameGroupAttr_t> groups = {nameGroup};

    // The wrong types are taken from the other family: 1 adds a name group, while 115 and 116 add
    // and delete an object group. An operation that accepted both numberings would fail here.
    EXPECT_EQ(Op().setObjectGroupAttr(Client(), 1, objGroup, newId), FM_FAIL);
    EXPECT_EQ(Op().setSingleAlarmNameGroupAttr(Client(), 115, nameGroup, newId), FM_FAIL);
    EXPECT_EQ(Op().setAlarmNameGroupAttrs(Client(), 116, groups), FM_FAIL);

    EXPECT_EQ(TraceCount(TRACE_ERROR, "CAlmAttrOP::setObjectGroupAttr, error opertype:1"), 1u);
    EXPECT_EQ(TraceCount(TRACE_ERROR, "CAlmAttrOP::setSingleAlarmNameGroupAttr, error opertype:115"), 1u);
    EXPECT_EQ(TraceCount(TRACE_ERROR, "CAlmAttrOP::setAlarmNameGroupAttrs, error opertype:116"), 1u);
    EXPECT_TRUE(Audits().empty());
    // Stricter than Changes(), as group reads count too: the type is refused before the owner
    // check. The groups put in by SetUp do not appear among the calls.
    EXPECT_TRUE(Calls(Store::OBJ).empty());
    EXPECT_TRUE(Calls(Store::NAME).empty());
    EXPECT_EQ(CFMCallSMImpl::instance()->SuperUserChecks(), 0);
}

TEST_F(GroupTest, TheSingleNameGroupOperationsTellTheStoreTheyAreSingle) {
    // A super user passes the owner check without a group read. A plain client's checks would add
    // reads to the recorded calls, and the count of three below would no longer hold.
    MakeSuperUser(Client());
    int32_t newId = 0;
    AlarmNameGroupAttr_t group = NameGroup(0, Client().userId);
    ASSERT_EQ(Op().setSingleAlarmNameGroupAttr(Client(), 1, group, newId), FM_OK);
    group.name = "renamed";
    // The same object is passed on and newId is not copied into it, so the update and the delete
    // rely on the add having left the new group's id in it.
    ASSERT_EQ(Op().setSingleAlarmNameGroupAttr(Client(), 3, group, newId), FM_OK);
    EXPECT_EQ(NameGroups().Stored().back().name, "renamed");
    ASSERT_EQ(Op().setSingleAlarmNameGroupAttr(Client(), 2, group, newId), FM_OK);

    const std::vector<host::GroupCall> calls = Calls(Store::NAME);
    ASSERT_EQ(calls.size(), 3u);
    for (const host::GroupCall& call : calls) EXPECT_TRUE(call.single) << call.operation;
    EXPECT_EQ(StoredIds(Store::NAME), (std::vector<int32_t>{5, 9}));
}

// Reports more groups deleted than it was given.
class OverCountingNameGroups : public CNameGroupConfigMgr {
  public:
    int32_t batchDelGroupAttrs(const ClientOPInfo_t& client, std::list<int32_t>& ids,
                               uint32_t& deleted) override {
        const int32_t result = CNameGroupConfigMgr::batchDelGroupAttrs(client, ids, deleted);
        // The base class has really deleted the groups by now, and just the reported number is
        // replaced, so result and store stay consistent.
        deleted = 3;
        return result;
    }
};

TEST_F(GroupTest, AStoreReportingMoreDeletedThanGivenCountsNoneFailed) {
    // Install replaces the store that SetUp filled, so the groups have to be put in again.
    CNameGroupConfigMgr::Install(std::make_unique<OverCountingNameGroups>());
    NameGroups().Put(NameGroup(5, Client().userId));
    NameGroups().Put(NameGroup(6, Client().userId));
    std::list<int32_t> ids = {5, 6};

    EXPECT_EQ(Op().batchDelNameGroupAttr(Client(), ids), FM_OK);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].itemCount, 2u);
    // Two ids were given and three reported deleted. In unsigned 32-bit arithmetic 2 - 3 would
    // wrap to 4294967295, so the count has to stop at 0.
    EXPECT_EQ(audits[0].failedCount, 0u);
}

// --- Reads and the super-user test ---

TEST_F(GroupTest, TheReadsReturnEveryGroupWhoeverOwnsItWithoutAuditOrRightCheck) {
    std::map<int32_t, ObjectGroupAttr_t> objGroups;
    // An id that is not stored is left out of the result and is no error: asking for 9, 5 and 42
    // gives FM_OK and two groups. Group 9 is returned although user 400 owns it.
    EXPECT_EQ(Op().queryObjectGroupAttrs(Client(), {9, 5, kUnknownId}, objGroups), FM_OK);
    EXPECT_EQ(objGroups, (std::map<int32_t, ObjectGroupAttr_t>{{5, ObjGroup(5, Client().userId)},
                                                               {9, ObjGroup(9, kOtherUser)}}));
    std::map<int32_t, AlarmNameGroupAttr_t> nameGroups;
    EXPECT_EQ(Op().getAllAlarmNameGroups(nameGroups), FM_OK);
    EXPECT_EQ(nameGroups, (std::map<int32_t, AlarmNameGroupAttr_t>{{5, NameGroup(5, Client().userId)},
                                                                   {9, NameGroup(9, kOtherUser)}}));

    // Set after the successful read above, which would otherwise fail as well.
    Faults().Answer("CNameGroupConfigMgr::getAllAlarmNameGroups", FM_DB_CONNECT_FAIL);
    EXPECT_EQ(Op().getAllAlarmNameGroups(nameGroups), FM_DB_CONNECT_FAIL) << "the store's result unchanged";
    EXPECT_TRUE(Audits().empty());
    EXPECT_EQ(CFMCallSMImpl::instance()->SuperUserChecks(), 0);
}

TEST_F(GroupTest, TheSuperUserTestAsksTheSecurityManagerWithTheClientsToken) {
    const ClientOPInfo_t bob = MakeClient("bob", 8, 500);
    MakeSuperUser(bob);
    EXPECT_TRUE(CAlmAttrOPPeer::AllNetworkRightCheck(Op(), bob));
    // Has to stand before the next call, which is the one that writes this trace.
    EXPECT_FALSE(Traced(TRACE_ERROR, "AllNetworkRightCheck, failed!"));
    EXPECT_FALSE(CAlmAttrOPPeer::AllNetworkRightCheck(Op(), Client()));
    EXPECT_EQ(TraceCount(TRACE_ERROR, "AllNetworkRightCheck, failed! client name is: alice"), 1u);
    EXPECT_FALSE(CAlmAttrOPPeer::AllNetworkRightCheck(Op(), ClientOPInfo_t())) << "no token, no super user";
    // One question per call, including the one for the client without a token, so no answer is
    // taken from an earlier call.
    EXPECT_EQ(CFMCallSMImpl::instance()->SuperUserChecks(), 3);
    // The token is handed to the security manager but must not turn up in the trace.
    EXPECT_EQ(TraceCount(0, TokenText(Client().token)), 0u);
}

// --- Exceptions ---

struct ThrowCase {
    const char* name;
    const char* throwing;
    // Takes the operation object and the client as arguments because the rows are built before any
    // fixture exists.
    std::function<int(CAlmAttrOP&, const ClientOPInfo_t&)> call;
    const char* lock;
    const char* trace;
    const char* auditForm;  // nullptr: no audit record
    uint32_t auditFailed;
};

class GroupThrowTest : public GroupTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(GroupThrowTest, AThrowingStoreFreesTheLockAndIsAnswered) {
    const ThrowCase& c = GetParam();
    // Lets the changes pass the owner check without reading the groups, so the call gets to the
    // method that throws.
    MakeSuperUser(Client());
    Faults().Throw(c.throwing);

    EXPECT_EQ(c.call(Op(), Client()), FM_EXCEPTION);

    // The exception leaves the locked scope, so this shows that the guard was unwound. A lock left
    // behind would block the next operation on the same store.
    EXPECT_FALSE(CFMMutexGuard::IsHeld(c.lock));
    EXPECT_EQ(TraceCount(TRACE_ERROR, c.trace), 1u);
    const std::vector<AuditRecord> audits = Audits();
    if (c.auditForm == nullptr) {
        EXPECT_TRUE(audits.empty());
        return;
    }
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, c.auditForm);
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
    // A batch that throws counts everything it was given as failed: 2 for {5, 9} and 3 for {5, 9,
    // 11}, although 11 is not stored. Single changes report 0.
    EXPECT_EQ(audits[0].failedCount, c.auditFailed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupThrowTest,
    ::testing::Values(
        ThrowCase{"setObjectGroupAttr_Add", "CObjGroupConfigMgr::addObjectGroupAttrs",
                  [](CAlmAttrOP& op, const ClientOPInfo_t& client) {
                      ObjectGroupAttr_t group;
                      int32_t newId = 0;
                      return op.setObjectGroupAttr(client, 115, group, newId);
                  },
                  kObjLock, "CAlmAttrOP::setObjectGroupAttr, throw some exception!", "single", 0},
        ThrowCase{"setObjectGroupAttr_Del", "CObjGroupConfigMgr::delObjectGroupAttrs",
                  [](CAlmAttrOP& op, const ClientOPInfo_t& client) {
                      ObjectGroupAttr_t group;
                      group.groupId = 5;
                      int32_t newId = 0;
                      return op.setObjectGroupAttr(client, 116, group, newId);
                  },
                  kObjLock, "CAlmAttrOP::setObjectGroupAttr, throw some exception!", "single", 0},
        ThrowCase{"batchDelObjectGroupAttr", "CObjGroupConfigMgr::batchDelGroupAttrs",
                  [](CAlmAttrOP& op, const ClientOPInfo_t& client) {
                      std::list<int32_t> ids = {5, 9};
                      return op.batchDelObjectGroupAttr(client, ids);
                  },
                  kObjLock, "CAlmAttrOP::batchDelObjectGroupAttr, throw some exception!", "scope", 2},
        ThrowCase{"queryObjectGroupAttrs", "CObjGroupConfigMgr::queryObjectGroupAttrs",
                  [](CAlmAttrOP& op, const ClientOPInfo_t& client) {
                      std::map<int32_t, ObjectGroupAttr_t> groups;
                      return op.queryObjectGroupAttrs(client, {5}, groups);
                  },
                  kObjLock, "CAlmAttrOP::queryObjectGroupAttrs, throw some exception!", nullptr, 0},
        ThrowCase{"setSingleAlarmNameGroupAttr_Update", "CNameGroupConfigMgr::updateSingleNameGroupAttr",
                  [](CAlmAttrOP& op, const ClientOPInfo_t& client) {
                      AlarmNameGroupAttr_t group;
                      group.groupId = 5;
                      int32_t newId = 0;
                      return op.setSingleAlarmNameGroupAttr(client, 3, group, newId);
                  },
                  kNameLock, "CAlmAttrOP::setSingleAlarmNameGroupAttr, throw some exception!", "single", 0},
        ThrowCase{"setAlarmNameGroupAttrs", "CNameGroupConfigMgr::delNameGroupAttrs",
                  [](CAlmAttrOP& op, const ClientOPInfo_t& client) {
                      // One default group is enough to have something in the list, as its content
                      // does not matter once the store throws.
                      std::list<AlarmNameGroupAttr_t> groups(1);
                      return op.setAlarmNameGroupAttrs(client, 2, groups);
                  },
                  kNameLock, "CAlmAttrOP::setAlarmNameGroupAttrs, throw some exception!", nullptr, 0},
        ThrowCase{"getAllAlarmNameGroups", "CNameGroupConfigMgr::getAllAlarmNameGroups",
                  [](CAlmAttrOP& op, const ClientOPInfo_t&) {
                      std::map<int32_t, AlarmNameGroupAttr_t> groups;
                      return static_cast<int>(op.getAllAlarmNameGroups(groups));
                  },
                  kNameLock, "CAlmAttrOP::getAllAlarmNameGroups, throw some exception!", nullptr, 0},
        ThrowCase{"batchDelNameGroupAttr", "CNameGroupConfigMgr::batchDelGroupAttrs",
                  [](CAlmAttrOP& op, const ClientOPInfo_t& client) {
                      std::list<int32_t> ids = {5, 9, 11};
                      return op.batchDelNameGroupAttr(client, ids);
                  },
                  kNameLock, "CAlmAttrOP::batchDelNameGroupAttr, throw some exception!", "scope", 3}),
    CaseName<ThrowCase>);

// --- Named locks ---

// An object-group store that notes whether its lock is held when it is reached, and tells a test.
class WatchedObjGroups : public CObjGroupConfigMgr {
  public:
    int32_t queryObjectGroupAttrs(const ClientOPInfo_t& client, const std::list<int32_t>& ids,
                                  std::map<int32_t, ObjectGroupAttr_t>& groups) override {
        // Tells whether the lock is held by any thread at this moment. The flag is atomic because
        // the operation's thread writes it and the test's thread reads it.
        heldInRead = CFMMutexGuard::IsHeld(kObjLock);
        return CObjGroupConfigMgr::queryObjectGroupAttrs(client, ids, groups);
    }
    int32_t addObjectGroupAttrs(const ClientOPInfo_t& client, ObjectGroupAttr_t& group,
                                int32_t& newId) override {
        // Counted down before the base call, so a waiting test learns of the arrival itself and
        // not of a finished add.
        reached.CountDown();
        return CObjGroupConfigMgr::addObjectGroupAttrs(client, group, newId);
    }
    std::atomic<bool> heldInRead{false};
    Latch reached{1};
};

TEST_F(GroupTest, AChangeCompletesAlthoughItsOwnerCheckTakesTheLockAgain) {
    auto store = std::make_unique<WatchedObjGroups>();
    // The reference is taken before the pointer is moved into Install. The object stays where it
    // is and the manager owns it from then on.
    WatchedObjGroups& watched = *store;
    CObjGroupConfigMgr::Install(std::move(store));
    ObjGroups().Put(ObjGroup(5, Client().userId));
    int result = 0;
    {
        // The client is no super user, so the delete locks, and its owner check then locks the
        // same name again on the same thread to read the groups. A lock that its holder could not
        // take twice would hang there. Running the call on a thread of its own lets the test
        // report that instead of hanging with it.
        AsyncCall call([&] {
            ObjectGroupAttr_t group = ObjGroup(5, Client().userId);
            int32_t newId = 0;
            result = Op().setObjectGroupAttr(Client(), 116, group, newId);
        });
        ASSERT_TRUE(call.Wait());
    }
    EXPECT_EQ(result, FM_OK);
    EXPECT_TRUE(watched.heldInRead) << "the owner check reads under the operation's lock";
    EXPECT_FALSE(CFMMutexGuard::IsHeld(kObjLock));
    // The installed store was given group 5 alone, so nothing is left after the delete.
    EXPECT_TRUE(StoredIds(Store::OBJ).empty());
}

TEST_F(GroupTest, AnObjectGroupChangeWaitsForTheLockHeldByAnotherThread) {
    auto store = std::make_unique<WatchedObjGroups>();
    WatchedObjGroups& watched = *store;
    CObjGroupConfigMgr::Install(std::move(store));
    // Created before the call starts, so the lock is surely taken first. Being declared earlier it
    // is also destroyed after `call`, as are `result` and `watched`, which the call's thread uses
    // by reference.
    LockHolder holder(kObjLock);
    int result = 0;
    AsyncCall call([&] {
        // An add runs no owner check, so addObjectGroupAttrs is the first point at which it
        // touches the store, and the latch there marks the moment the lock was obtained.
        ObjectGroupAttr_t group = ObjGroup(0, Client().userId);
        int32_t newId = 0;
        result = Op().setObjectGroupAttr(Client(), 115, group, newId);
    });
    EXPECT_FALSE(watched.reached.Wait(std::chrono::milliseconds(100)))
        << "the store is not reached while held";
    // Nothing else frees the lock before the wait below, so without this line the add could not
    // finish.
    holder.Release();
    ASSERT_TRUE(call.Wait());
    EXPECT_TRUE(watched.reached.Done());
    EXPECT_EQ(result, FM_OK);
}

TEST_F(GroupTest, TheNameGroupLockDoesNotHoldUpObjectGroups) {
    LockHolder holder(kNameLock);
    int changed = 0;
    int read = 0;
    AsyncCall call([&] {
        ObjectGroupAttr_t group = ObjGroup(0, Client().userId);
        int32_t newId = 0;
        changed = Op().setObjectGroupAttr(Client(), 115, group, newId);
        std::list<int32_t> ids = {5};
        // `read` receives the result of a batch delete. Group 5 belongs to the client, so this
        // call also covers an owner check that reads the groups, next to the add, which has none.
        read = Op().batchDelObjectGroupAttr(Client(), ids);
    });
    ASSERT_TRUE(call.Wait());
    EXPECT_EQ(changed, FM_OK);
    EXPECT_EQ(read, FM_OK);
    // Shows that the name lock was held during both calls, so they finished beside it and not
    // after its release. The holder's destructor frees it when the test ends.
    EXPECT_TRUE(CFMMutexGuard::IsHeld(kNameLock));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
