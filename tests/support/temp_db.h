// A fresh database file in a folder of its own for one test, named by the central configuration's
// "/fmdb/sqlite" "DBFile", and a connection of the test's own on it for seeding and reading back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "fm_common/central_cfg.h"
#include "fmdb_common/db_maintain.h"
#include "sql/sqlapi.h"

namespace Norvfm {
namespace test {

class TempDatabase {
  public:
    TempDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fmtask-db-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_folder = pattern;
        EXPECT_FALSE(m_folder.empty()) << "no temporary folder";
        m_file = m_folder + "/fm.db";
        CCentralCfg::instance()->SetParamValue(FMDB_SETTING_PATH, FMDB_SETTING_FILE, m_file);
    }
    ~TempDatabase() {
        m_own.Disconnect();
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    const std::string& File() const { return m_file; }
    // The test's own connection (the pool's table exists once CDBMaintain::Init ran).
    SAConnection& Own() {
        if (!m_own.isConnected()) m_own.Connect(m_file, 5000);
        return m_own;
    }
    // Runs one statement without values on the test's connection.
    void Exec(const std::string& statement) {
        SACommand command(&Own(), statement);
        command.Execute();
    }
    // The first column of the first row of a query as a number; -1 when there is no row.
    long QueryLong(const std::string& statement) {
        SACommand command(&Own(), statement);
        command.Execute();
        return command.FetchNext() ? command.Field(1).asLong() : -1;
    }

  private:
    std::string m_folder;
    std::string m_file;
    SAConnection m_own;
};

}  // namespace test
}  // namespace Norvfm
