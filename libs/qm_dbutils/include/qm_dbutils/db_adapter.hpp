#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm_dbutils {

// One column of a table: its name, its SQLite type and everything after the type.
struct ColumnDef {
    std::string name;
    std::string data_type;
    std::optional<std::string> constraint;
};

// The columns of the version table db_version_ctrl, built on first use.
const std::vector<ColumnDef>& VERSION_CONTROL_COLUMNS();

// "CREATE TABLE IF NOT EXISTS table (definitions) WITHOUT ROWID", without a closing ";".
std::string create_table_statement(std::string_view table, const std::vector<ColumnDef>& columns);

// The names of the columns whose constraint holds no "DEFAULT", in column order: what a first INSERT must give.
std::vector<std::string> columns_without_default(const std::vector<ColumnDef>& columns);

}  // namespace qm_dbutils
