// The SQL layer and the connection pool the inner-rule store relies on: one statement per command,
// bound values, counted rows, transactions that keep nothing uncommitted, a pool that gives up in
// time, and writers that wait for one another instead of failing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fmdb_common/db_maintain.h"
#include "fmdb_common/db_pool.h"
#include "fmdb_common/thread_limit.h"
#include "fmdb_common/trans_guard.h"
#include "fmtask/result_codes.h"
#include "support/db_faults.h"
#include "support/host_fixture.h"
#include "support/sync.h"
#include "support/temp_db.h"

namespace Norvfm {
namespace test {
namespace {

class SqlLayerTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        m_db = std::make_unique<TempDatabase>();
        // Both rows start with a = 0, so any other value in a later check comes from the statement
        // under test.
        m_db->Exec("create table t (id integer primary key, a integer, s text)");
        m_db->Exec("insert into t (id, a, s) values (1, 0, 'x'), (2, 0, 'y')");
    }
    void TearDown() override {
        HostTest::TearDown();
        m_db.reset();
    }
    long A(int id) { return m_db->QueryLong("select a from t where id = " + std::to_string(id)); }

    std::unique_ptr<TempDatabase> m_db;
};

TEST_F(SqlLayerTest, TwoStatementsInOneCommandThrowAndChangeNothing) {
    // The update of row 1 would be valid by itself. Reading 0 from it afterwards shows that the
    // command is refused before its first statement runs, not halfway through.
    SACommand command(&m_db->Own(), "update t set a = 1 where id = 1; update t set a = 2 where id = 2", 0);
    EXPECT_THROW(command.Execute(), SAException);
    EXPECT_EQ(A(1), 0);
    EXPECT_EQ(A(2), 0);
    // A trailing terminator alone is one statement.
    SACommand single(&m_db->Own(), "update t set a = 3 where id = 1;  \n");
    single.Execute();
    EXPECT_EQ(A(1), 3);
}

// The text holds a quote, a semicolon, a comment start and a "drop table". If it were pasted into
// the SQL, the statement would break or do something else; as a bound value it is plain data, both
// when stored and when compared. The final count of 3 shows that the table is still there with one
// row more.
TEST_F(SqlLayerTest, BoundTextRoundTripsUnchanged) {
    const std::string text = "it's; drop table t; --\"quoted\"";
    SACommand insert(&m_db->Own(), "insert into t (id, a, s) values (?, ?, ?)");
    insert.Param(1).setAsLong() = 3;
    insert.Param(2).setAsLong() = 7;
    insert.Param(3).setAsString() = text;
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);

    SACommand select(&m_db->Own(), "select s, a from t where s = ?");
    select.Param(1).setAsString() = text;
    select.Execute();
    ASSERT_TRUE(select.FetchNext());
    EXPECT_EQ(select.Field(1).asString().str(), text);
    EXPECT_EQ(select.Field(2).asLong(), 7);
    EXPECT_FALSE(select.FetchNext());
    EXPECT_EQ(m_db->QueryLong("select count(*) from t"), 3);
}

// Too few and too many values are both errors. SQLite itself would treat an unbound placeholder as
// NULL, so without this check the first update would match no row and look like a success.
TEST_F(SqlLayerTest, EveryPlaceholderNeedsItsValue) {
    SACommand missing(&m_db->Own(), "update t set a = ? where id = ?");
    missing.Param(1).setAsLong() = 5;
    EXPECT_THROW(missing.Execute(), SAException);
    SACommand extra(&m_db->Own(), "update t set a = 5 where id = 1");
    extra.Param(1).setAsLong() = 1;
    EXPECT_THROW(extra.Execute(), SAException);
    EXPECT_EQ(A(1), 0);
}

// The count means rows matched by the "where" clause, not rows whose value changed. Code that
// reads 0 as "no such id" depends on this, because repeating an update must still report its row.
TEST_F(SqlLayerTest, RowsAffectedCountsRowsMatchedChangedOrNot) {
    SACommand update(&m_db->Own(), "update t set a = 0 where id in (1, 2)");
    update.Execute();
    EXPECT_EQ(update.RowsAffected(), 2) << "both rows were at 0 already";
    SACommand none(&m_db->Own(), "update t set a = 1 where id = 99");
    none.Execute();
    EXPECT_EQ(none.RowsAffected(), 0);
}

TEST_F(SqlLayerTest, AbortingTriggerFailsExecute) {
    m_db->Exec("create trigger refuse before update on t begin select raise(abort, 'refused'); end");
    SACommand update(&m_db->Own(), "update t set a = 9 where id = 1");
    try {
        update.Execute();
        // Reached only if Execute returns normally; without this line a missing exception would
        // let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const SAException& e) {
        // The trigger's own message has to survive in the exception, so that a log can tell why
        // the database refused.
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
    }
    EXPECT_EQ(A(1), 0);
}

// The guard's destructor rolls back whatever was not committed, which covers early returns and
// exceptions. The second block runs the same update with a commit, proving that the first was lost
// for want of one and not for another reason.
TEST_F(SqlLayerTest, UncommittedGuardLeavesNothing) {
    {
        CTransGuard guard(&m_db->Own());
        guard.begin_tran();
        SACommand update(&m_db->Own(), "update t set a = 4 where id = 1");
        update.Execute();
    }
    EXPECT_FALSE(m_db->Own().InTransaction());
    EXPECT_EQ(A(1), 0);
    {
        CTransGuard guard(&m_db->Own());
        guard.begin_tran();
        SACommand update(&m_db->Own(), "update t set a = 4 where id = 1");
        update.Execute();
        guard.commit_tran();
    }
    EXPECT_EQ(A(1), 4);
}

TEST_F(SqlLayerTest, FailedCommitIsRolledBackByTheGuard) {
    // Declared outside the block so that it outlives the guard, which still needs it for the
    // rollback.
    CommitFailsConnection connection;
    connection.Connect(m_db->File(), 5000);
    {
        CTransGuard guard(&connection);
        guard.begin_tran();
        SACommand update(&connection, "update t set a = 6 where id = 2");
        update.Execute();
        // A commit that throws leaves its transaction open. The guard must not regard the work as
        // done at this point, since its destructor is what ends the transaction.
        EXPECT_THROW(guard.commit_tran(), SAException);
    }
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(A(2), 0);
}

// A failed Init leaves no pool behind, so code that skips the return code gets a null pointer from
// GetDBPool.
TEST_F(SqlLayerTest, InitWithoutDatabaseFileFails) {
    CCentralCfg::instance()->RemoveParamValue(FMDB_SETTING_PATH, FMDB_SETTING_FILE);
    EXPECT_EQ(CDBMaintain::Init(5), FM_DB_CONNECT_FAIL);
    EXPECT_EQ(CDBMaintain::GetDBPool(), nullptr);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CDBMaintain::Init, no database file set"));
}

TEST_F(SqlLayerTest, ConcurrentInitMakesOnePoolAndTheTable) {
    EXPECT_EQ(CDBMaintain::GetDBPool(), nullptr);
    // Sized before the threads start, so each thread writes an element of its own and needs no
    // lock; the joins below make the writes visible to the checks.
    std::vector<CFMDBConnPool*> seen(6, nullptr);
    // Holds all six threads at the gate so that their Init calls overlap as much as possible.
    Latch start(1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            start.Wait();
            EXPECT_EQ(CDBMaintain::Init(3), FM_OK);
            seen[i] = CDBMaintain::GetDBPool();
        });
    start.CountDown();
    for (std::thread& thread : threads) thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (CFMDBConnPool* pool : seen) EXPECT_EQ(pool, seen[0]);
    // Six calls of Init(3) still give three connections, not eighteen.
    EXPECT_EQ(seen[0]->size(), 3);
    // The query would fail without the table, so a count of 0 shows that Init created it.
    EXPECT_EQ(m_db->QueryLong("select count(*) from tbl_inner_corRule"), 0);
    EXPECT_EQ(CDBMaintain::getConnPoolTimeOut(), 5000);
}

TEST_F(SqlLayerTest, ExhaustedPoolGivesNoConnectionInTime) {
    // Shortened from the default of 5000 so that the refusal comes quickly.
    host::CDBService::instance()->SetConnPoolTimeOut(50);
    ASSERT_EQ(CDBMaintain::Init(1), FM_OK);
    FMAutoTransaction held(CDBMaintain::GetDBPool(), CDBMaintain::getConnPoolTimeOut());
    ASSERT_NE(held.getConn(), nullptr);
    // The second request runs on another thread because a pool that waited forever would otherwise
    // hang the test instead of failing it. The first lease is still held, and the pool has just
    // one connection to give.
    AsyncCall waiter([&] {
        FMAutoTransaction second(CDBMaintain::GetDBPool(), CDBMaintain::getConnPoolTimeOut());
        EXPECT_EQ(second.getConn(), nullptr);
    });
    EXPECT_TRUE(waiter.Wait()) << "the pool never gave up";
}

// The transaction is started directly on the connection, without a CTransGuard, so the rollback
// has to come from giving the lease back. With a pool of one, the same pointer must come out
// again; an open transaction left on it would leak the first user's update into the next user's
// commit.
TEST_F(SqlLayerTest, ReturnedConnectionIsLentAgainWithoutItsTransaction) {
    ASSERT_EQ(CDBMaintain::Init(1), FM_OK);
    SAPooledConnection* first = nullptr;
    {
        FMAutoTransaction lease(CDBMaintain::GetDBPool(), 1000);
        first = lease.getConn();
        ASSERT_NE(first, nullptr);
        first->BeginTransaction();
        SACommand update(first, "update t set a = 8 where id = 1");
        update.Execute();
    }
    FMAutoTransaction again(CDBMaintain::GetDBPool(), 1000);
    EXPECT_EQ(again.getConn(), first);
    EXPECT_FALSE(again.getConn()->InTransaction());
    EXPECT_EQ(A(1), 0);
}

TEST_F(SqlLayerTest, EightWritersThroughAPoolOfFiveWaitForEachOther) {
    ASSERT_EQ(CDBMaintain::Init(5), FM_OK);
    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    std::atomic<int> inside{0};
    std::atomic<int> peak{0};
    std::atomic<int> failures{0};
    Latch start(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.Wait();
            for (int round = 0; round < kRounds; ++round) {
                // Taken before the lease and released after it, so a thread waits for its turn
                // here without occupying a pooled connection.
                CFMThreadLimitSingle limit(__FILE__, __LINE__);
                // Counted after the limit is entered and, below, uncounted before it is left, so
                // the figure can never be higher than the number of threads really inside.
                const int now = ++inside;
                int seen = peak.load();
                // Raises the peak without a lock. A failed exchange loads the current peak into
                // "seen", and the loop ends once the peak is at least "now".
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                }
                try {
                    FMAutoTransaction lease(CDBMaintain::GetDBPool(), CDBMaintain::getConnPoolTimeOut());
                    if (!lease.getConn()) {
                        ++failures;
                    } else {
                        // Declared after the lease and therefore destroyed before it, so the
                        // transaction ends while the connection is still held.
                        CTransGuard guard(lease.getConn());
                        guard.begin_tran();
                        SACommand update(lease.getConn(), "update t set a = a + 1 where id = ?");
                        // Even threads write row 1 and odd ones row 2, which makes four threads
                        // compete for each row.
                        update.Param(1).setAsLong() = 1 + t % 2;
                        update.Execute();
                        guard.commit_tran();
                    }
                } catch (const SAException& e) {
                    // Caught here because an exception leaving a thread's function would end the
                    // whole process.
                    ADD_FAILURE() << e.what();
                    ++failures;
                }
                --inside;
            }
        });
    start.CountDown();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_LE(peak.load(), CFMThreadLimitSingle::LIMIT);
    EXPECT_LE(host::CDBService::instance()->PeakInsideLimit(), CFMThreadLimitSingle::LIMIT);
    // 8 threads times 25 rounds make 200 increments, 100 per row. A lost or failed write would
    // make the sum smaller.
    EXPECT_EQ(A(1) + A(2), kThreads * kRounds) << "every committed write kept";
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
