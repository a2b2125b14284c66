/*
 * Reads and saves contact_info rows through one table of column names and member pointers, which
 * supplies the SQL column lists, the row reading and the bound values alike. A save prepares both
 * an INSERT and an UPDATE and lets insert_else_update choose between them. Since values are bound
 * by position, the column lists and the parameter lists must be built in the same order.
 */
#include "dot/orm/contact_inf.hpp"

#include <array>
#include <utility>
#include <vector>

#include <qm_dbutils/db_statement_builder.hpp>
#include <qm_dbutils/rfc3339.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"

namespace dot::orm::contact_inf {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;

constexpr std::string_view kTable = "contact_info";

// Ties a column to the text member that holds it, so loops can read and write the record without
// naming each field. Only std::string members fit.
struct Column {
    const char* name;
    std::string ContactInfo::*field;
};

// The table's columns in record order; the first is the key.
constexpr std::array<Column, 13> kColumns = {{
    {"user_id", &ContactInfo::user_id},
    {"first_name", &ContactInfo::first_name},
    {"middle_name", &ContactInfo::middle_name},
    {"last_names", &ContactInfo::last_names},
    {"street", &ContactInfo::street},
    {"postal_code", &ContactInfo::postal_code},
    {"city", &ContactInfo::city},
    {"state", &ContactInfo::state},
    {"region", &ContactInfo::region},
    {"country", &ContactInfo::country},
    {"phone_type", &ContactInfo::phone_type},
    {"phone_number", &ContactInfo::phone_number},
    {"email", &ContactInfo::email},
}};

// Starts at index `first`: 0 gives all 13 names, 1 leaves out the key and gives 12.
std::vector<std::string> column_names(std::size_t first) {
    std::vector<std::string> names;
    for (std::size_t i = first; i < kColumns.size(); ++i)
        names.emplace_back(kColumns[i].name);
    return names;
}

std::vector<WhereCondition> by_user() {
    return {{"user_id", "=", Connector::None}};
}

}  // namespace

base::Result<ContactInfo> from_row(const qm_dbutils::Row& row) {
    ContactInfo record;
    // Columns are looked up by name, so their order in the row does not matter. The first one that
    // fails to read ends the loop with its error.
    for (const auto& column : kColumns)
        record.*column.field = TRY(row.get<std::string>(column.name));
    return record;
}

base::Result<std::optional<ContactInfo>> select_contact_info(const qm_dbutils::SqlExecutor& db,
                                                             std::string_view user_id) {
    const auto sql =
        TRY(qm_dbutils::create_statement_string(StatementKind::Select, kTable, column_names(0), by_user(), "LIMIT 1"));
    return fetch_record(db, sql, {user_id}, from_row);
}

base::Result<std::uint64_t> save_contact_info(const qm_dbutils::SqlExecutor& db, const ContactInfo& record) {
    const auto insert_sql =
        TRY(qm_dbutils::create_statement_string(StatementKind::Insert, kTable, column_names(0), {}, {}));
    // The key is left out of the SET list because it only selects the row in the WHERE clause.
    auto update_columns = column_names(1);
    update_columns.insert(update_columns.end(), {"update_timestamp", "sync_timestamp"});
    const auto update_sql =
        TRY(qm_dbutils::create_statement_string(StatementKind::Update, kTable, update_columns, by_user(), {}));

    qm_dbutils::SqlParams insert_params;
    qm_dbutils::SqlParams update_params;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        insert_params.emplace_back(record.*kColumns[i].field);
        // Skips the key at index 0 to match column_names(1); the key is appended last for the
        // WHERE clause.
        if (i > 0)
            update_params.emplace_back(record.*kColumns[i].field);
    }
    // Completes the UPDATE's 15 values: 12 fields, the time for update_timestamp, NULL for
    // sync_timestamp, then the user id for the WHERE clause. Another order would put values in the
    // wrong columns.
    update_params.insert(update_params.end(), {qm_dbutils::rfc3339_utc_now(), nullptr, record.user_id});
    // The statements hold only views of the SQL, so insert_sql and update_sql must live until this
    // call returns.
    return insert_else_update(db, {insert_sql, std::move(insert_params)}, {update_sql, std::move(update_params)});
}

}  // namespace dot::orm::contact_inf
