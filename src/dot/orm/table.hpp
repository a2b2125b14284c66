#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include "dot/orm/insert_else_update.hpp"
#include "dot/orm/table_statements.hpp"

// A table described once: its name, each column with the record field it holds and its role, and the bookkeeping
// columns its UPDATE sets. The row reader, the INSERT, the UPDATE and the select by key come from it, built once
// when the table file first asks for its table:
//     constexpr Column<Contact> kColumns[] = {{"contact_id", &Contact::contact_id, Role::Key}, ...};
//     static const Table<Contact> contact({.name = "contact", .columns = kColumns, .stamps = {...}});
namespace dot::orm {

// A field of the record for each type a column reads as (qm_dbutils::ColumnType).
template <typename Record>
using Field = std::variant<std::string Record::*, std::optional<std::string> Record::*, std::int64_t Record::*,
                           std::optional<std::int64_t> Record::*, double Record::*, std::optional<double> Record::*,
                           bool Record::*>;

template <typename Record>
struct Column {
    std::string_view name;
    Field<Record> field;
    Role role = Role::Value;
};

namespace detail {
// A flag binds as 0 or 1 only when asked for (see SqlParam::flag).
template <typename T>
[[nodiscard]] qm_dbutils::SqlParam param_of(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return qm_dbutils::SqlParam::flag(value);
    else
        return qm_dbutils::SqlParam(value);
}

template <typename Record, typename T>
[[nodiscard]] base::Result<void> read_field(const qm_dbutils::Row& row, std::string_view column, T Record::*field,
                                            Record& record) {
    record.*field = TRY(row.get<T>(column));
    return {};
}
}  // namespace detail

// Reads `columns` by name into their fields; the first missing one, or one of another type, is the error.
template <typename Record>
[[nodiscard]] base::Result<Record> read_columns(const qm_dbutils::Row& row, std::span<const Column<Record>> columns) {
    Record record{};
    for (const Column<Record>& column : columns)
        TRY(std::visit([&](auto field) { return detail::read_field(row, column.name, field, record); }, column.field));
    return record;
}

template <typename Record>
struct TableDescription {
    std::string_view name;
    std::span<const Column<Record>> columns;  // a constant array, which the table keeps reading
    std::vector<Stamp> stamps;
};

template <typename Record>
class Table : public TableStatements {
public:
    explicit Table(TableDescription<Record> table)
        : TableStatements(table.name, names_of(table.columns), std::move(table.stamps)), columns_(table.columns) {}

    // The row reader of the columns, as the table's from_row.
    [[nodiscard]] base::Result<Record> read(const qm_dbutils::Row& row) const {
        return read_columns<Record>(row, columns_);
    }

    // The record's INSERT, or its UPDATE when its key is stored (see insert_else_update).
    [[nodiscard]] base::Result<std::uint64_t> save(const qm_dbutils::SqlExecutor& db, const Record& record) const {
        qm_dbutils::SqlParams params = values(record);
        qm_dbutils::SqlParams update_values = update_params(params);
        return insert_else_update(db, {insert(), std::move(params)}, {update(), std::move(update_values)});
    }

private:
    static std::vector<ColumnName> names_of(std::span<const Column<Record>> columns) {
        std::vector<ColumnName> names;
        for (const Column<Record>& column : columns)
            names.push_back({column.name, column.role});
        return names;
    }

    // The record's values in column order.
    qm_dbutils::SqlParams values(const Record& record) const {
        qm_dbutils::SqlParams params;
        for (const Column<Record>& column : columns_)
            params.push_back(std::visit([&](auto field) { return detail::param_of(record.*field); }, column.field));
        return params;
    }

    std::span<const Column<Record>> columns_;
};

}  // namespace dot::orm
