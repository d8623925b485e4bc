/*
 * Turns a set of ids into a table that a select can name in its condition. getSqlInCond checks the
 * table name, then creates and fills the table in one transaction and marks the guard as created;
 * the destructor drops the table only when that mark is set. The guard must therefore outlive
 * every select that uses the condition.
 */
#include "fm_common/temp_table_guard.h"

#include <unistd.h>

#include <atomic>
#include <cctype>

#include "common_log/trace_client.h"
#include "fmdb_common/db_step.h"
#include "fmdb_common/db_tools.h"
#include "fmdb_common/trans_guard.h"
#include "fmtask/result_codes.h"
#include "sql/sqlapi.h"

namespace Norvfm {
namespace {

std::atomic<uint64_t> g_tableCounter{0};

// The name is pasted into SQL text, where an identifier cannot be a bound parameter, so
// getSqlInCond lets only these characters through.
bool PlainIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Unique across the processes and guards that share the database file.
std::string FreshTableName() {
    // Process 4321 gets tmp_in_cond_4321_1 first and tmp_in_cond_4321_2 next.
    return "tmp_in_cond_" + std::to_string(static_cast<long>(getpid())) + "_" +
           std::to_string(++g_tableCounter);
}

}  // namespace

CTempTableGuard::CTempTableGuard(const std::string& name) : m_table(name.empty() ? FreshTableName() : name) {}

CTempTableGuard::~CTempTableGuard() {
    if (!m_created) return;
    // An exception leaving the destructor would end the process, so a failed drop is only traced.
    try {
        host::CDBStep step("CTempTableGuard::~CTempTableGuard", __FILE__, __LINE__);
        if (!step.connection()) return;
        SACommand drop(step.connection(), "drop table if exists " + m_table);
        drop.Execute();
    } catch (const SAException& e) {
        CFMDBTools::showDBErrMsg(e, "CTempTableGuard::~CTempTableGuard");
    } catch (...) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                           "CTempTableGuard::~CTempTableGuard, throw some exception!");
    }
}

bool CTempTableGuard::getSqlInCond(const std::set<int32_t>& ids, std::string& condition) {
    if (ids.empty() || m_created) return false;
    if (!PlainIdentifier(m_table)) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CTempTableGuard::getSqlInCond, bad table name");
        return false;
    }
    try {
        host::CDBStep step("CTempTableGuard::getSqlInCond", __FILE__, __LINE__);
        if (!step.connection()) return false;
        CTransGuard transaction(step.connection());
        transaction.begin_tran();
        SACommand create(step.connection(), "create table " + m_table + " (id integer primary key)");
        create.Execute();
        SACommand insert(step.connection(), "insert into " + m_table + " (id) values (?)");
        // The set holds each id once, so the primary key meets no duplicate.
        for (int32_t id : ids) {
            insert.Param(1).setAsLong() = id;
            insert.Execute();
        }
        transaction.commit_tran();
        // Set only after the commit, so a create that fails because the table already exists never
        // leads to dropping that table.
        m_created = true;
    } catch (const SAException& e) {
        CFMDBTools::showDBErrMsg(e, "CTempTableGuard::getSqlInCond");
        return false;
    }
    condition = "(select id from " + m_table + ")";
    return true;
}

}  // namespace Norvfm
