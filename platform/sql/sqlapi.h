// A thin SQL layer over SQLite in the shape of SQLAPI++: connections, commands with bound parameters,
// fetched rows and one exception type. A command runs exactly one statement; every value reaches it
// as a bound parameter, never as statement text. Any SQLite error throws SAException.
//
// A connection is used by one thread at a time (the pool lends it to one caller); different
// connections may be used from different threads at once.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fmhost_export.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Norvfm {

// Statement and value text.
class FMHOST_API SAString {
  public:
    SAString() = default;
    SAString(const char* text) : m_text(text ? text : "") {}  // NOLINT: implicit as in SQLAPI++
    SAString(const std::string& text) : m_text(text) {}       // NOLINT
    const char* GetMultiByteChars() const { return m_text.c_str(); }
    size_t GetLength() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    const std::string& str() const& { return m_text; }
    // A temporary gives its text away (a fetched field's text is read without a second copy).
    std::string str() && { return std::move(m_text); }
    bool operator==(const SAString& other) const { return m_text == other.m_text; }

  private:
    std::string m_text;
};

// Database client types; 2 is Oracle.
enum SAClient_t {
    SA_Client_NotSpecified = 0,
    SA_ODBC_Client = 1,
    SA_Oracle_Client = 2,
    SA_SQLServer_Client = 3,
    SA_SQLite_Client = 11,
};

// Command types; 0 lets the layer decide (always one SQL statement here).
enum SACommandType_t { SA_CmdUnknown = 0, SA_CmdSQLStmt = 1 };

class FMHOST_API SAException : public std::exception {
  public:
    SAException(int nativeCode, const std::string& text) : m_code(nativeCode), m_text(text) {}
    // The SQLite (extended) result code; -1 for a misuse the layer itself found.
    int ErrNativeCode() const { return m_code; }
    SAString ErrText() const { return SAString(m_text); }
    const char* what() const noexcept override { return m_text.c_str(); }

  private:
    int m_code;
    std::string m_text;
};

class FMHOST_API SAConnection {
  public:
    SAConnection() = default;
    virtual ~SAConnection();
    SAConnection(const SAConnection&) = delete;
    SAConnection& operator=(const SAConnection&) = delete;

    // Opens (creating when absent) the database file, or ":memory:", in WAL mode with a busy
    // time-out of busyTimeoutMs, so a writer waits for another instead of failing at once.
    virtual void Connect(const SAString& database, int busyTimeoutMs);
    virtual void Disconnect();
    virtual bool isConnected() const;

    // One write transaction ("BEGIN IMMEDIATE": the write lock is taken at the start, so a
    // transaction never fails half-way for want of it); Commit/Rollback end it. Outside a
    // transaction every statement commits by itself.
    virtual void BeginTransaction();
    virtual void Commit();
    virtual void Rollback();
    // True inside a transaction.
    bool InTransaction() const;

    sqlite3* handle() const { return m_db; }

  private:
    void ExecPlain(const char* statement);

    sqlite3* m_db = nullptr;
};

// A connection that a pool lends.
class FMHOST_API SAPooledConnection : public SAConnection {};

// One bound value.
class FMHOST_API SAParam {
  public:
    // The value to bind: assign through the returned reference, as in SQLAPI++
    // (cmd.Param(1).setAsLong() = 5).
    long& setAsLong();
    int64_t& setAsInt64();
    SAString& setAsString();
    void setAsNull();

  private:
    friend class SACommand;
    enum Kind { Unset, Null, Integer, Long, Text };
    Kind m_kind = Unset;
    long m_long = 0;
    int64_t m_integer = 0;
    SAString m_text;
};

// One column of the current row.
class FMHOST_API SAField {
  public:
    bool isNull() const;
    long asLong() const;
    int64_t asInt64() const;
    SAString asString() const;

  private:
    friend class SACommand;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

class FMHOST_API SACommand {
  public:
    SACommand(SAConnection* connection, const SAString& statement, SACommandType_t type = SA_CmdUnknown);
    SACommand(SAConnection* connection, const SAString& statement, int type);
    ~SACommand();
    SACommand(const SACommand&) = delete;
    SACommand& operator=(const SACommand&) = delete;

    // The value of the n-th "?" of the statement, counted from 1.
    SAParam& Param(int n);
    // Prepares the statement (exactly one: anything but blanks after it is an error), binds every
    // parameter (each "?" must have a value) and runs it to its first row or to its end.
    void Execute();
    // Rows matched by the last data change (an update counts a row it left at its value); -1 for a
    // statement that changes nothing.
    long RowsAffected() const;
    // Moves to the next row of the result; false when there is none.
    bool FetchNext();
    // Number of result columns and the n-th column of the current row, counted from 1.
    int FieldCount() const;
    SAField& Field(int n);

  private:
    void Finish();
    void Throw(int code) const;

    SAConnection* m_connection;
    SAString m_statement;
    std::vector<SAParam> m_params;
    std::vector<SAField> m_fields;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_rowPending = false;  // Execute stepped onto a row FetchNext has not handed out yet
    bool m_onRow = false;
    long m_rowsAffected = -1;
};

}  // namespace Norvfm
