#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fm_common/debug_file.h"
#include "fm_persistence/check_visitors.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

namespace fs = std::filesystem;

const char* const kOpenFail = " open  check_running_data.log fail !";
const char* const kBegin = "...begin output check result data...\n";
const char* const kEnd = "\n...output check result data end...\n";

// The calls of the services the check reads.
const std::vector<std::string> kCheckCalls = {"CurAlmMgr::getCurAlmCntInMem", "CFMDBUtil::getCurrentCount",
                                              "CurAlmMgr::getCurAlmLogId", "CurAlmMgr::getMergerAlmLogId",
                                              "CurAlmMgr::visitAlarmList"};
const std::vector<std::string> kInfoCalls = {
    "CurAlmMgr::outputMemInfo", "CAlarmLogMgr::getAllAlarmLogTableInfos",
    "CEventLogMgr::getAllEventLogTableInfos", "CFdnManager::outPutMemInfo"};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A current alarm in the store, and a list alarm of the merged lists.
void AddCurrent(int32_t logId, int32_t listId) {
    AlmPtr alarm(new AlmRecord_t);
    alarm->logId = logId;
    alarm->csn = logId;
    alarm->listId = listId;
    CurAlmMgr::instance()->AddAlarm(alarm);
}
void AddListed(int32_t logId, int32_t listId, bool duration = false) {
    AlmPtr alarm(new AlmRecord_t);
    alarm->logId = logId;
    alarm->csn = logId;
    alarm->listId = listId;
    CurAlmMgr::instance()->AddListAlarm(alarm, duration);
}
// Current alarms first..last, each in a merged list of its own.
void AddConsistent(int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id) {
        AddCurrent(id, id);
        AddListed(id, id);
    }
}
void StoreIntoDb() {
    CurAlmMgr::instance()->storeIntoDB(0);
}

class SelfCheckTest : public OperateTaskTest {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        std::string name = (fs::temp_directory_path() / "fmtask-selfcheck-XXXXXX").string();
        ASSERT_NE(mkdtemp(&name[0]), nullptr);
        m_folder = name;
        host::SetDebugFolder(m_folder.string());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
        OperateTaskTest::TearDown();
    }

    fs::path CheckFile() const { return m_folder / "check_running_data.log"; }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(entry.path().filename());
        return names;
    }
    // The journal's calls of the given services, in order, without arguments.
    static std::vector<std::string> CallsAmong(const std::vector<std::string>& services) {
        std::vector<std::string> calls;
        for (const std::string& call : host::CallJournal::instance()->Calls()) {
            const std::string name = call.substr(0, call.find(' '));
            for (const std::string& service : services)
                if (name == service) calls.push_back(name);
        }
        return calls;
    }
    static std::vector<std::string> InfoAndCheckCalls() {
        std::vector<std::string> services = kInfoCalls;
        services.insert(services.end(), kCheckCalls.begin(), kCheckCalls.end());
        return CallsAmong(services);
    }

    fs::path m_folder;
};

// --- The check file's content ---

struct FileCase {
    const char* name;
    std::function<void()> setup;
    std::string expected;
};

class SelfCheckFileTest : public SelfCheckTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SelfCheckFileTest, WritesTheSectionsInOrder) {
    GetParam().setup();
    Task().autoCheckRunningExceptionData();
    EXPECT_EQ(ReadAll(CheckFile()), std::string(kBegin) + GetParam().expected + kEnd);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"check_running_data.log"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfCheckFileTest,
    ::testing::Values(FileCase{"MemoryAheadOfDatabase",
                               [] {
                                   AddConsistent(1, 118);
                                   StoreIntoDb();
                                   AddConsistent(119, 120);
                               },
                               "ERROR:current alm in mem not equal in db.mem cnt:120,db cnt:118\n"
                               "OK:all current alm log exist in merger alm list.cur alm:120,merger alm:120\n"
                               "occur count check:cur alm:120,list alm:120"},
                      FileCase{"MemoryEqualsDatabase",
                               [] {
                                   AddConsistent(1, 5);
                                   StoreIntoDb();
                               },
                               "OK:current alm in mem equal in db.mem cnt:5,db cnt:5\n"
                               "OK:all current alm log exist in merger alm list.cur alm:5,merger alm:5\n"
                               "occur count check:cur alm:5,list alm:5"},
                      FileCase{"DatabaseCountUnreadable",
                               [] {
                                   Norvfmdb::host::CFMCurAlmTable::Install(
                                       std::make_unique<UnreadableCurAlmTable>());
                                   AddConsistent(1, 5);
                                   StoreIntoDb();
                               },
                               "OK:all current alm log exist in merger alm list.cur alm:5,merger alm:5\n"
                               "occur count check:cur alm:5,list alm:5"},
                      FileCase{"FirstMissingLogIdOnly",
                               [] {
                                   AddConsistent(75, 76);
                                   AddCurrent(77, 77);
                                   AddConsistent(78, 78);
                                   AddCurrent(79, 79);
                                   StoreIntoDb();
                               },
                               "OK:current alm in mem equal in db.mem cnt:5,db cnt:5\n"
                               "ERROR:current alm not exist in alm list.cur alm logId:77\n"
                               "ERROR:alm list empty.logId:77,listId:77\n"
                               "ERROR:alm list empty.logId:79,listId:79\n"
                               "occur count check:cur alm:5,list alm:3"},
                      FileCase{"OkLineCarriesBothSizes",
                               [] {
                                   AddConsistent(1, 3);
                                   AddListed(10, 1);
                                   AddListed(11, 2);
                                   StoreIntoDb();
                               },
                               "OK:current alm in mem equal in db.mem cnt:3,db cnt:3\n"
                               "OK:all current alm log exist in merger alm list.cur alm:3,merger alm:5\n"
                               "occur count check:cur alm:3,list alm:5"},
                      FileCase{"NoAlarms", [] {},
                               "OK:current alm in mem equal in db.mem cnt:0,db cnt:0\n"
                               "OK:all current alm log exist in merger alm list.cur alm:0,merger alm:0\n"
                               "occur count check:cur alm:0,list alm:0"}),
    CaseName<FileCase>);

TEST_F(SelfCheckTest, AnUnreadableDatabaseCountIsTraced) {
    Norvfmdb::host::CFMCurAlmTable::Install(std::make_unique<UnreadableCurAlmTable>());
    Task().autoCheckRunningExceptionData();
    EXPECT_TRUE(Traced(TRACE_ERROR, "checkRunningExceptionData, getCurrentCount fail"));
}

TEST_F(SelfCheckTest, EveryCheckReplacesThePreviousFile) {
    AddConsistent(1, 2);
    Task().autoCheckRunningExceptionData();
    AddConsistent(3, 3);
    Task().autoCheckRunningExceptionData();
    EXPECT_NE(
        ReadAll(CheckFile()).find("OK:all current alm log exist in merger alm list.cur alm:3,merger alm:3\n"),
        std::string::npos);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"check_running_data.log"});
}

TEST_F(SelfCheckTest, TheFileIsWritableByItsOwnerAlone) {
    Task().autoCheckRunningExceptionData();
    struct stat st {};
    ASSERT_EQ(lstat(CheckFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
}

// --- No file to write ---

struct OpenFailCase {
    const char* name;
    // The debug folder to set, below the test's folder ("" for none set).
    std::function<std::string(const fs::path& root)> folder;
};

class SelfCheckOpenFailTest : public SelfCheckTest, public ::testing::WithParamInterface<OpenFailCase> {};

TEST_P(SelfCheckOpenFailTest, TracesAndRunsNoCheck) {
    host::SetDebugFolder(GetParam().folder(m_folder));
    const std::vector<std::string> before = FolderEntries();
    AddConsistent(1, 3);
    EXPECT_EQ(Task().outPutMemInfo("autoCheck"), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, kOpenFail));
    EXPECT_EQ(CallsAmong(kCheckCalls), std::vector<std::string>{});
    EXPECT_EQ(FolderEntries(), before) << "nothing written anywhere in the test's folder";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfCheckOpenFailTest,
    ::testing::Values(OpenFailCase{"NoFolderSet", [](const fs::path&) { return std::string(); }},
                      OpenFailCase{"MissingFolder",
                                   [](const fs::path& root) { return (root / "gone").string(); }},
                      OpenFailCase{"FolderIsAFile",
                                   [](const fs::path& root) {
                                       WriteAll(root / "plain", "x");
                                       return (root / "plain").string();
                                   }}),
    CaseName<OpenFailCase>);

TEST_F(SelfCheckTest, AnUnwritableFolderKeepsThePreviousFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    WriteAll(CheckFile(), "previous");
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    Task().autoCheckRunningExceptionData();
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_TRUE(Traced(TRACE_ERROR, kOpenFail));
    EXPECT_EQ(CallsAmong(kCheckCalls), std::vector<std::string>{});
    EXPECT_EQ(ReadAll(CheckFile()), "previous");
}

// --- Failures while writing ---

TEST_F(SelfCheckTest, AnExceptionInACheckKeepsThePreviousFile) {
    WriteAll(CheckFile(), "previous");
    CurAlmMgr::Install(std::make_unique<ThrowingListsCurAlmMgr>());
    AddConsistent(1, 3);
    Task().autoCheckRunningExceptionData();
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::checkCurAlmWithAlmList, throw some exception!"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::autoCheckRunningExceptionData, write "));
    EXPECT_EQ(ReadAll(CheckFile()), "previous");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"check_running_data.log"})
        << "no temporary file left";
}

TEST_F(SelfCheckTest, ACheckThatThrowsFailsTheCallersStream) {
    CurAlmMgr::Install(std::make_unique<ThrowingListsCurAlmMgr>());
    std::ostringstream out;
    Task().checkCurAlmWithAlmList(out);
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(out.str(), "");
}

TEST_F(SelfCheckTest, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    // A directory that is not empty cannot be replaced by a file.
    fs::create_directory(CheckFile());
    WriteAll(CheckFile() / "kept", "kept");
    Task().autoCheckRunningExceptionData();
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::autoCheckRunningExceptionData, rename "));
    EXPECT_EQ(ReadAll(CheckFile() / "kept"), "kept");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"check_running_data.log"});
}

// --- Safety ---

TEST_F(SelfCheckTest, APlantedSymlinkIsReplacedNotFollowed) {
    const fs::path victim = m_folder / "victim";
    fs::create_directory(victim);
    WriteAll(victim / "data", "precious");
    fs::create_symlink(victim / "data", CheckFile());
    AddConsistent(1, 1);
    Task().autoCheckRunningExceptionData();
    EXPECT_EQ(ReadAll(victim / "data"), "precious");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(CheckFile())));
    EXPECT_EQ(ReadAll(CheckFile()).rfind(kBegin, 0), 0u);
}

TEST_F(SelfCheckTest, TwoChecksAtOnceLeaveOneWholeFile) {
    Latch walkers(2);
    CurAlmMgr::Install(std::make_unique<HeldListsCurAlmMgr>(walkers));
    AddConsistent(1, 4);
    StoreIntoDb();
    {
        AsyncCall first([&] { Task().autoCheckRunningExceptionData(); });
        AsyncCall second([&] { Task().autoCheckRunningExceptionData(); });
        ASSERT_TRUE(first.Wait());
        ASSERT_TRUE(second.Wait());
    }
    EXPECT_TRUE(walkers.Done()) << "both checks were writing at the same time";
    EXPECT_EQ(ReadAll(CheckFile()),
              std::string(kBegin) +
                  "OK:current alm in mem equal in db.mem cnt:4,db cnt:4\n"
                  "OK:all current alm log exist in merger alm list.cur alm:4,merger alm:4\n"
                  "occur count check:cur alm:4,list alm:4" +
                  kEnd);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"check_running_data.log"});
}

// --- Memory information keys ---

struct KeyCase {
    const char* name;
    std::string key;
    std::vector<std::string> calls;
    bool checkFile;
};

class MemInfoKeyTest : public SelfCheckTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MemInfoKeyTest, RunsItsRowsInTableOrder) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(Task().outPutMemInfo(c.key), FM_OK);
    EXPECT_EQ(InfoAndCheckCalls(), c.calls);
    EXPECT_EQ(fs::exists(CheckFile()), c.checkFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemInfoKeyTest,
    ::testing::Values(
        KeyCase{"All",
                "All",
                {"CurAlmMgr::outputMemInfo", "CAlarmLogMgr::getAllAlarmLogTableInfos",
                 "CEventLogMgr::getAllEventLogTableInfos", "CFdnManager::outPutMemInfo",
                 "CurAlmMgr::getCurAlmCntInMem", "CFMDBUtil::getCurrentCount", "CurAlmMgr::getCurAlmLogId",
                 "CurAlmMgr::getMergerAlmLogId", "CurAlmMgr::visitAlarmList"},
                true},
        KeyCase{"CurAlmInfo", "curAlmInfo", {"CurAlmMgr::outputMemInfo"}, false},
        KeyCase{"LogTableInfo", "logTableInfo", {"CAlarmLogMgr::getAllAlarmLogTableInfos"}, false},
        KeyCase{"EventTableInfo", "eventTableInfo", {"CEventLogMgr::getAllEventLogTableInfos"}, false},
        KeyCase{"FdnManagerInfo", "fdnManagerInfo", {"CFdnManager::outPutMemInfo"}, false},
        KeyCase{"AutoCheck", "autoCheck", kCheckCalls, true}, KeyCase{"LowerCaseAll", "all", {}, false},
        KeyCase{"Empty", "", {}, false}, KeyCase{"Unknown", "memInfo", {}, false},
        KeyCase{"TrailingBlank", "All ", {}, false}, KeyCase{"PathLike", "../autoCheck", {}, false}),
    CaseName<KeyCase>);

TEST_F(SelfCheckTest, AnExceptionEndsMemInfoWithItsCode) {
    CurAlmMgr::Install(std::make_unique<ThrowingListsCurAlmMgr>());
    EXPECT_EQ(Task().outPutMemInfo("All"), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::outPutMemInfo, throw some exception!"));
}

// --- Duration alarms ---

// Records the duration set each walk was given, and throws after its walk when told to.
class DurationWatchStore : public CurAlmMgr {
  public:
    void visitAlarmList(AlarmVisitor& visitor) override {
        if (auto* duration = dynamic_cast<AlmDurationVisitor*>(&visitor))
            m_given.push_back(duration->Current());
        CurAlmMgr::visitAlarmList(visitor);
        if (m_throw) throw std::runtime_error("walk broken");
    }
    std::vector<std::set<long>> m_given;
    std::atomic<bool> m_throw{false};
};

class DurationTest : public SelfCheckTest {
  protected:
    void SetUp() override {
        SelfCheckTest::SetUp();
        auto store = std::make_unique<DurationWatchStore>();
        m_store = store.get();
        CurAlmMgr::Install(std::move(store));
    }
    std::set<long> DurationIds() { return CAlmOperateTaskPeer::DurationAlarmIds(Task()); }

    DurationWatchStore* m_store = nullptr;
};

TEST_F(DurationTest, TheVisitorGetsTheOldSetAndTheNewOneIsSwappedIn) {
    AddListed(1, 1, true);
    AddListed(2, 1);
    AddListed(3, 2, true);
    EXPECT_EQ(Task().checkDurationAlm(), FM_OK);
    EXPECT_EQ(DurationIds(), (std::set<long>{1, 3}));
    AddListed(1, 1, false);
    AddListed(4, 3, true);
    EXPECT_EQ(Task().checkDurationAlm(), FM_OK);
    EXPECT_EQ(DurationIds(), (std::set<long>{3, 4}));
    ASSERT_EQ(m_store->m_given.size(), 2u);
    EXPECT_EQ(m_store->m_given[0], std::set<long>{});
    EXPECT_EQ(m_store->m_given[1], (std::set<long>{1, 3}));
}

TEST_F(DurationTest, TheTimingTraceCarriesTheVisitorsCount) {
    for (int32_t id = 1; id <= 7; ++id) AddListed(id, id, id % 2 == 0);
    Task().checkDurationAlm();
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CAlmOperateTask::checkDurationAlm, handled 7 in"));
}

TEST_F(DurationTest, EmptyListsGiveAnEmptySet) {
    AddListed(5, 5, true);
    Task().checkDurationAlm();
    ASSERT_EQ(DurationIds(), std::set<long>{5});
    CurAlmMgr::Install(nullptr);  // a fresh store without lists
    EXPECT_EQ(Task().checkDurationAlm(), FM_OK);
    EXPECT_EQ(DurationIds(), std::set<long>{});
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CAlmOperateTask::checkDurationAlm, handled 0 in"));
}

TEST_F(DurationTest, AnExceptionKeepsTheOldSetWhole) {
    AddListed(1, 1, true);
    AddListed(2, 2, true);
    Task().checkDurationAlm();
    AddListed(1, 1, false);
    AddListed(3, 3, true);
    m_store->m_throw = true;
    EXPECT_EQ(Task().checkDurationAlm(), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::checkDurationAlm, throw some exception!"));
    EXPECT_EQ(DurationIds(), (std::set<long>{1, 2}));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
