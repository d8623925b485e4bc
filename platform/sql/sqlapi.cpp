#include "sql/sqlapi.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace Norvfm {
namespace {

// The layer's own refusals (two statements, a missing value) carry this code.
constexpr int kMisuse = -1;

bool Blank(const char* text) {
    for (; text && *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    return true;
}

[[noreturn]] void ThrowFrom(sqlite3* db, int code, const std::string& context) {
    std::string text = context;
    if (db) {
        text += ": ";
        text += sqlite3_errmsg(db);
    }
    throw SAException(db ? sqlite3_extended_errcode(db) : code, text);
}

}  // namespace

// ---- connection ----

SAConnection::~SAConnection() {
    // A close never throws; an open transaction is rolled back by SQLite itself.
    if (m_db) sqlite3_close_v2(m_db);
}

void SAConnection::Connect(const SAString& database, int busyTimeoutMs) {
    if (m_db) Disconnect();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int code = sqlite3_open_v2(database.GetMultiByteChars(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        std::string text = "open " + database.str();
        if (db) {
            text += ": ";
            text += sqlite3_errmsg(db);
            sqlite3_close_v2(db);
        }
        throw SAException(code, text);
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, std::max(busyTimeoutMs, 0));
    try {
        // WAL lets readers go on while one connection writes.
        ExecPlain("PRAGMA journal_mode=WAL");
    } catch (...) {
        Disconnect();
        throw;
    }
}

void SAConnection::Disconnect() {
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SAConnection::isConnected() const {
    return m_db != nullptr;
}

bool SAConnection::InTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void SAConnection::BeginTransaction() {
    ExecPlain("BEGIN IMMEDIATE");
}

void SAConnection::Commit() {
    ExecPlain("COMMIT");
}

void SAConnection::Rollback() {
    if (InTransaction()) ExecPlain("ROLLBACK");
}

void SAConnection::ExecPlain(const char* statement) {
    if (!m_db) throw SAException(kMisuse, std::string("not connected: ") + statement);
    char* message = nullptr;
    const int code = sqlite3_exec(m_db, statement, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        std::string text = std::string(statement) + ": " + (message ? message : sqlite3_errstr(code));
        sqlite3_free(message);
        throw SAException(sqlite3_extended_errcode(m_db), text);
    }
}

// ---- parameters and fields ----

long& SAParam::setAsLong() {
    m_kind = Long;
    return m_long;
}

int64_t& SAParam::setAsInt64() {
    m_kind = Integer;
    return m_integer;
}

SAString& SAParam::setAsString() {
    m_kind = Text;
    return m_text;
}

void SAParam::setAsNull() {
    m_kind = Null;
}

bool SAField::isNull() const {
    return sqlite3_column_type(m_stmt, m_index) == SQLITE_NULL;
}

long SAField::asLong() const {
    return static_cast<long>(sqlite3_column_int64(m_stmt, m_index));
}

int64_t SAField::asInt64() const {
    return sqlite3_column_int64(m_stmt, m_index);
}

SAString SAField::asString() const {
    const unsigned char* text = sqlite3_column_text(m_stmt, m_index);
    if (!text) return SAString();
    return SAString(std::string(reinterpret_cast<const char*>(text),
                                static_cast<size_t>(sqlite3_column_bytes(m_stmt, m_index))));
}

// ---- command ----

SACommand::SACommand(SAConnection* connection, const SAString& statement, SACommandType_t)
    : m_connection(connection), m_statement(statement) {}

SACommand::SACommand(SAConnection* connection, const SAString& statement, int type)
    : SACommand(connection, statement, static_cast<SACommandType_t>(type)) {}

SACommand::~SACommand() {
    Finish();
}

void SACommand::Finish() {
    if (m_stmt) sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_fields.clear();
    m_rowPending = false;
    m_onRow = false;
}

void SACommand::Throw(int code) const {
    ThrowFrom(m_connection ? m_connection->handle() : nullptr, code, m_statement.str());
}

SAParam& SACommand::Param(int n) {
    if (n < 1) throw SAException(kMisuse, "parameter numbers start at 1");
    if (static_cast<size_t>(n) > m_params.size()) m_params.resize(static_cast<size_t>(n));
    return m_params[static_cast<size_t>(n) - 1];
}

void SACommand::Execute() {
    Finish();
    m_rowsAffected = -1;
    if (!m_connection || !m_connection->isConnected())
        throw SAException(kMisuse, "not connected: " + m_statement.str());
    sqlite3* db = m_connection->handle();

    const char* tail = nullptr;
    int code = sqlite3_prepare_v2(db, m_statement.GetMultiByteChars(),
                                  static_cast<int>(m_statement.GetLength()), &m_stmt, &tail);
    if (code != SQLITE_OK) Throw(code);
    if (!m_stmt) throw SAException(kMisuse, "no statement: " + m_statement.str());
    // One statement per command: a second one would run unseen by the caller's parameters.
    if (!Blank(tail)) {
        Finish();
        throw SAException(kMisuse, "more than one statement: " + m_statement.str());
    }

    const int wanted = sqlite3_bind_parameter_count(m_stmt);
    if (static_cast<size_t>(wanted) != m_params.size()) {
        Finish();
        throw SAException(kMisuse, "statement takes " + std::to_string(wanted) + " values, " +
                                       std::to_string(m_params.size()) + " given: " + m_statement.str());
    }
    for (int i = 0; i < wanted; ++i) {
        const SAParam& param = m_params[static_cast<size_t>(i)];
        switch (param.m_kind) {
            case SAParam::Unset:
                Finish();
                throw SAException(kMisuse,
                                  "value " + std::to_string(i + 1) + " not set: " + m_statement.str());
            case SAParam::Null:
                code = sqlite3_bind_null(m_stmt, i + 1);
                break;
            case SAParam::Long:
                code = sqlite3_bind_int64(m_stmt, i + 1, param.m_long);
                break;
            case SAParam::Integer:
                code = sqlite3_bind_int64(m_stmt, i + 1, param.m_integer);
                break;
            case SAParam::Text:
                code = sqlite3_bind_text(m_stmt, i + 1, param.m_text.GetMultiByteChars(),
                                         static_cast<int>(param.m_text.GetLength()), SQLITE_TRANSIENT);
                break;
        }
        if (code != SQLITE_OK) {
            Finish();
            Throw(code);
        }
    }

    code = sqlite3_step(m_stmt);
    if (code == SQLITE_ROW) {
        m_rowPending = true;
    } else if (code == SQLITE_DONE) {
        if (!sqlite3_stmt_readonly(m_stmt)) m_rowsAffected = static_cast<long>(sqlite3_changes64(db));
    } else {
        // The error text belongs to the connection; read it before the statement goes.
        try {
            Throw(code);
        } catch (...) {
            Finish();
            throw;
        }
    }
    m_fields.resize(static_cast<size_t>(sqlite3_column_count(m_stmt)));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i].m_stmt = m_stmt;
        m_fields[i].m_index = static_cast<int>(i);
    }
}

long SACommand::RowsAffected() const {
    return m_rowsAffected;
}

bool SACommand::FetchNext() {
    if (!m_stmt) return false;
    if (m_rowPending) {
        m_rowPending = false;
        m_onRow = true;
        return true;
    }
    if (!m_onRow) return false;
    const int code = sqlite3_step(m_stmt);
    if (code == SQLITE_ROW) return true;
    m_onRow = false;
    if (code == SQLITE_DONE) return false;
    Throw(code);
    return false;
}

int SACommand::FieldCount() const {
    return static_cast<int>(m_fields.size());
}

SAField& SACommand::Field(int n) {
    if (!m_onRow || n < 1 || static_cast<size_t>(n) > m_fields.size())
        throw SAException(kMisuse,
                          "no field " + std::to_string(n) + " on the current row: " + m_statement.str());
    return m_fields[static_cast<size_t>(n) - 1];
}

}  // namespace Norvfm
