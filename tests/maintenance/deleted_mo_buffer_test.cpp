#include "fmtask/deleted_mo_buffer.h"

#include <ace/Guard_T.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fm_common/fdn_manager.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "maintenance/mo_delete_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::MoDeleteTest;

// A concrete buffer whose list the test can read and fill directly.
class PeekBuffer : public CDeletedMoConcreteBuffer {
  public:
    std::vector<DeletedMoInfo_t> Entries() {
        ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
        return std::vector<DeletedMoInfo_t>(m_deletedMoList.begin(), m_deletedMoList.end());
    }
    void Push(const std::string& fdn) {
        ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
        DeletedMoInfo_t info;
        info.strFDN = fdn;
        info.strMOC = "NE";
        m_deletedMoList.push_back(info);
    }
    bool Has(const std::string& fdn) { return IsExisted(fdn); }
};

class DeletedMoBufferTest : public MoDeleteTest {
  protected:
    static size_t Reissues(const std::string& oid) {
        return TraceCount(
            TRACE_PROGRESS,
            "CDeletedMoConcreteBuffer::FlushDeletedModInfo send del ne event. fdn: " + oid + ", MOC");
    }
    static size_t Removals(const std::string& oid) {
        return TraceCount(
            TRACE_PROGRESS,
            "CDeletedMoConcreteBuffer::FlushDeletedModInfo out m_deletedMoList fdn: " + oid + ", MOC");
    }
};

TEST_F(DeletedMoBufferTest, BufferedMoIsReissuedUntilItsLifeOrItsEmptyDeletionsRunOut) {
    struct Case {
        const char* name;
        int emptyDeletions;  // before the first flush
        size_t reissues;
        size_t removedOnFlush;
    };
    const Case cases[] = {
        {"fresh", 0, 24, 25},
        {"two empty deletions", 2, 24, 25},
        {"three empty deletions", 3, 0, 1},
        {"four empty deletions", 4, 0, 1},
    };
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    CMODeleteProcess* process = Threadless();
    CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CDeletedMoBufferMgr::Init use CDeletedMoConcreteBuffer : 1"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::Init m_lMaxLifeCycle: 24"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceClient::ClearSink();
        ClearJournal();
        const int32_t id = CFdnManager::instance()->RegisterFdn("1001");
        buffer->AddDeletedMoInfo("1001", "NE");
        for (int i = 0; i < c.emptyDeletions; ++i) buffer->ModifyEmptyDelCount("1001");
        size_t removedOn = 0;
        for (size_t flush = 1; flush <= 26; ++flush) {
            buffer->FlushDeletedModInfo();
            if (flush == 1 && c.reissues > 0) {
                // Re-issued: in the map again and queued again.
                EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
                // With a current alarm the deletion is no empty one.
                AlmPtr alarm(new AlmRecord_t(AlarmOf("1001")));
                CurAlmMgr::instance()->AddAlarm(alarm);
                RunPass(process);
                EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO"),
                          std::vector<std::string>{"CRNRuleSetMgr::delMO 1001"});
            }
            if (removedOn == 0 && Removals("1001") == 1) removedOn = flush;
        }
        EXPECT_EQ(Reissues("1001"), c.reissues);
        EXPECT_EQ(removedOn, c.removedOnFlush);
        EXPECT_EQ(Removals("1001"), 1u);
        EXPECT_EQ(CallsOf("CFdnManager::DelFdn"), std::vector<std::string>{"CFdnManager::DelFdn 1001"});
        EXPECT_EQ(CFdnManager::instance()->GetStrFdn(id), "");
        process->readdDeletedMoEvent("1001");  // the next case starts with no map entry
    }
}

TEST_F(DeletedMoBufferTest, NullBufferIgnoresEverything) {
    CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CDeletedMoBufferMgr::Init use CDeletedMoConcreteBuffer : 0"));
    TraceClient::ClearSink();
    buffer->AddDeletedMoInfo("1001", "NE");
    buffer->ModifyEmptyDelCount("1001");
    buffer->FlushDeletedModInfo();
    buffer->DelDeletedMoInfo("1001");
    for (int i = 0; i < 25; ++i) buffer->FlushDeletedModInfo();
    EXPECT_TRUE(TraceClient::Records().empty());
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(test::CMODeleteProcessPeer::Alive());
}

TEST_F(DeletedMoBufferTest, RepeatedAddKeepsTheFirstEntry) {
    PeekBuffer buffer;
    buffer.AddDeletedMoInfo("1001", "NE");
    buffer.ModifyEmptyDelCount("1001");
    buffer.AddDeletedMoInfo("1001", "Link");
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::AddDeletedMoInfo fdn repeat, fdn: 1001 "));
    const std::vector<DeletedMoInfo_t> entries = buffer.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strMOC, "NE");
    EXPECT_EQ(entries[0].lTimeStamp, 24);
    EXPECT_EQ(entries[0].lEmptyDelCount, 1);
    EXPECT_TRUE(buffer.Has("1001"));
    EXPECT_FALSE(buffer.Has("1002"));
}

TEST_F(DeletedMoBufferTest, DeleteRemovesEveryEntryOfTheFdn) {
    PeekBuffer buffer;
    buffer.DelDeletedMoInfo("1001");
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::DelDeletedMoInfo: m_deletedMoList is empty."));
    buffer.Push("1001");
    buffer.Push("1002");
    buffer.Push("1001");
    buffer.DelDeletedMoInfo("1001");
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::DelDeletedMoInfo: m_deletedMoList's size is 3."));
    EXPECT_EQ(TraceCount(TRACE_PROGRESS,
                         "CDeletedMoConcreteBuffer::DelDeletedMoInfo: erase 1001 from m_deletedMoList"),
              2u);
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CDeletedMoConcreteBuffer::DelDeletedMoInfo: ater del, m_deletedMoList's size is 1!"));
    ASSERT_EQ(buffer.Entries().size(), 1u);
    EXPECT_EQ(buffer.Entries()[0].strFDN, "1002");
    // The FDN id of a re-created NE stays.
    EXPECT_TRUE(Calls().empty());
}

// The lookup index follows the list through adds, deletes, removals by the flush and direct edits.
TEST_F(DeletedMoBufferTest, LookupsFollowTheListWhateverChangedIt) {
    CMODeleteProcess* process = Threadless();
    ASSERT_NE(process, nullptr);
    PeekBuffer buffer;
    for (const char* fdn : {"1001", "1002", "1003"}) buffer.AddDeletedMoInfo(fdn, "NE");
    for (int i = 0; i < 3; ++i) buffer.ModifyEmptyDelCount("1002");
    buffer.FlushDeletedModInfo();  // 1002 leaves
    EXPECT_FALSE(buffer.Has("1002"));
    EXPECT_TRUE(buffer.Has("1003"));
    buffer.ModifyEmptyDelCount("1003");
    buffer.DelDeletedMoInfo("1001");
    EXPECT_FALSE(buffer.Has("1001"));
    buffer.Push("1004");  // behind the index's back
    EXPECT_TRUE(buffer.Has("1004"));
    for (const char* fdn : {"1001", "1002"}) buffer.AddDeletedMoInfo(fdn, "Link");
    EXPECT_FALSE(Traced(TRACE_PROGRESS, "fdn repeat")) << "both are new again";
    std::vector<std::string> listed;
    for (const DeletedMoInfo_t& entry : buffer.Entries())
        listed.push_back(entry.strFDN + "/" + std::to_string(entry.lEmptyDelCount));
    EXPECT_EQ(listed, (std::vector<std::string>{"1003/1", "1004/0", "1001/0", "1002/0"}));
}

TEST_F(DeletedMoBufferTest, EmptyDeletionOfAnUnlistedFdnChangesNothing) {
    PeekBuffer buffer;
    buffer.AddDeletedMoInfo("1001", "NE");
    buffer.ModifyEmptyDelCount("1002");
    ASSERT_EQ(buffer.Entries().size(), 1u);
    EXPECT_EQ(buffer.Entries()[0].lEmptyDelCount, 0);
    EXPECT_FALSE(Traced(0, "ModifyEmptyDelCountfdn"));
}

// Runs each job on a thread of its own, again and again, for a bounded time.
void RunTogether(const std::vector<std::function<void(int)>>& jobs, std::chrono::milliseconds length) {
    test::Latch start(1);
    const auto end = std::chrono::steady_clock::now() + length;
    std::vector<std::unique_ptr<test::AsyncCall>> threads;
    for (const auto& job : jobs) {
        threads.push_back(std::make_unique<test::AsyncCall>([&start, &end, job] {
            start.Wait();
            for (int round = 0; std::chrono::steady_clock::now() < end && round < 20000; ++round) job(round);
        }));
    }
    start.CountDown();
    for (auto& thread : threads) ASSERT_TRUE(thread->Wait()) << "a thread did not finish: deadlock?";
}

TEST_F(DeletedMoBufferTest, AddOfOneMoOnManyThreadsKeepsOneEntry) {
    PeekBuffer buffer;
    std::vector<std::function<void(int)>> jobs(
        4, [&](int round) { buffer.AddDeletedMoInfo(std::to_string(1000 + round % 50), "NE"); });
    RunTogether(jobs, std::chrono::milliseconds(200));
    std::map<std::string, int> count;
    for (const DeletedMoInfo_t& entry : buffer.Entries()) ++count[entry.strFDN];
    EXPECT_EQ(count.size(), 50u);
    for (const auto& entry : count) EXPECT_EQ(entry.second, 1) << entry.first;
}

TEST_F(DeletedMoBufferTest, IntakeBufferAndRefreshOnFiveThreads) {
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    constexpr int kMos = 20;
    auto oid = [](int i) { return std::to_string(2000 + i % kMos); };
    for (int i = 0; i < kMos; ++i)
        ProductCustomizeModuleManager::instance()->SetMapping(oid(i), "NE=" + oid(i));
    CMODeleteProcess* process = Running();
    CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();

    RunTogether({
                    [&](int round) { process->AsynchDeleteMO("NE=" + oid(round), "NE"); },
                    [&](int) { buffer->FlushDeletedModInfo(); },
                    [&](int) {
                        Os().Advance(90);
                        process->refreshDeletedMOs();
                    },
                    [&](int round) { process->readdDeletedMoEvent(oid(round * 7)); },
                    [&](int round) { process->checkIfDeletedMOAlarm(AlarmOf(oid(round))); },
                },
                std::chrono::milliseconds(300));

    // Every MO deleted once more: a flush then names each exactly once (a duplicate made under
    // the stress would show twice).
    for (int i = 0; i < kMos; ++i) process->AsynchDeleteMO("NE=" + oid(i), "NE");
    TraceClient::ClearSink();
    buffer->FlushDeletedModInfo();
    for (int i = 0; i < kMos; ++i) EXPECT_EQ(Reissues(oid(i)) + Removals(oid(i)), 1u) << oid(i);

    test::AsyncCall destroy([] { CMODeleteProcess::destroy(); });
    ASSERT_TRUE(destroy.Wait());
}

}  // namespace
}  // namespace Norvfm
