/*
 * Compares generated CREATE TABLE text with literal strings, and checks which columns remain once
 * those with a default are left out, as an insert needs when the database fills them in.
 */
#include <qm_dbutils/db_adapter.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using qm_dbutils::ColumnDef;
using testing::ElementsAre;

TEST(DbAdapter, version_table_statement) {
    EXPECT_EQ(qm_dbutils::create_table_statement("db_version_ctrl", qm_dbutils::VERSION_CONTROL_COLUMNS()),
              "CREATE TABLE IF NOT EXISTS db_version_ctrl (current_version INTEGER PRIMARY KEY, current_release "
              "INTEGER, install_date_utc DATETIME DEFAULT CURRENT_TIMESTAMP) WITHOUT ROWID");
}

TEST(DbAdapter, one_column_without_constraint_has_no_trailing_blank) {
    EXPECT_EQ(qm_dbutils::create_table_statement("t", {{"a", "TEXT", std::nullopt}}),
              "CREATE TABLE IF NOT EXISTS t (a TEXT) WITHOUT ROWID");
}

TEST(DbAdapter, columns_without_default) {
    EXPECT_THAT(qm_dbutils::columns_without_default(qm_dbutils::VERSION_CONTROL_COLUMNS()),
                ElementsAre("current_version", "current_release"));
    // The match on DEFAULT is case-sensitive and works inside a longer constraint: upper is
    // dropped, while lower stays because its keyword is in small letters.
    const std::vector<ColumnDef> columns = {
        {"lower", "TEXT", "default 'x'"},
        {"upper", "TEXT", "NOT NULL DEFAULT 'x'"},
        {"plain", "TEXT", std::nullopt},
    };
    EXPECT_THAT(qm_dbutils::columns_without_default(columns), ElementsAre("lower", "plain"));
}

}  // namespace
