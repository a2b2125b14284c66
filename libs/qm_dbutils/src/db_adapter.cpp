/*
 * Describes the version table's columns and turns column lists into SQL text or into the names an
 * insert has to supply.
 */
#include <qm_dbutils/db_adapter.hpp>

#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

namespace qm_dbutils {

const std::vector<ColumnDef>& VERSION_CONTROL_COLUMNS() {
    // Built, and logged, on the first call only; later calls return the same vector.
    static const std::vector<ColumnDef> columns = [] {
        qm_logger::log(qm_logger::kVerbose, "qm_dbutils::db_adapter", "VERSION_CONTROL_COLUMNS",
                       [] { return "Initializing columns for version control"; });
        return std::vector<ColumnDef>{
            {"current_version", "INTEGER", "PRIMARY KEY"},
            {"current_release", "INTEGER", std::nullopt},
            {"install_date_utc", "DATETIME", "DEFAULT CURRENT_TIMESTAMP"},
        };
    }();
    return columns;
}

std::string create_table_statement(std::string_view table, const std::vector<ColumnDef>& columns) {
    std::string definitions;
    for (const ColumnDef& column : columns) {
        if (!definitions.empty())
            definitions += ", ";
        // Without a constraint the text ends in a blank, as in "current_release INTEGER ", which
        // the trim removes.
        const std::string definition = column.name + " " + column.data_type + " " + column.constraint.value_or("");
        definitions += qm_string_utils::trim(definition);
    }
    // SQLite refuses a WITHOUT ROWID table that has no primary key, so one of the columns must
    // declare it.
    const std::string statement =
        "CREATE TABLE IF NOT EXISTS " + std::string(table) + " (" + definitions + ") WITHOUT ROWID";
    return std::string(qm_string_utils::trim(statement));
}

std::vector<std::string> columns_without_default(const std::vector<ColumnDef>& columns) {
    std::vector<std::string> names;
    for (const ColumnDef& column : columns) {
        // The search is case-sensitive. For the version table it leaves current_version and
        // current_release.
        if (!column.constraint || column.constraint->find("DEFAULT") == std::string::npos)
            names.push_back(column.name);
    }
    return names;
}

}  // namespace qm_dbutils
