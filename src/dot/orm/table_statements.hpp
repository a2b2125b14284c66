#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qm_dbutils/db_statement_builder.hpp>
#include <qm_dbutils/sql_value.hpp>

// The statements a table's description gives, built once from its column names.
namespace dot::orm {

// What a column is to its table.
enum class Role : std::uint8_t {
    Value,  // written by the INSERT and set by the UPDATE
    Key,    // a column of the primary key, in key order
    // The user the row belongs to, outside the key. The UPDATE reaches the row only as that user's and leaves it.
    Owner,
    // The same, but the UPDATE reaches a row without a user too, and gives it to the user.
    OwnerOrNobody,
};

// A bookkeeping column the UPDATE sets after the record's own.
enum class Stamp : std::uint8_t {
    Updated,    // update_timestamp: the time of the save
    Unsynced,   // sync_timestamp cleared: the row waits for its next sync
    Undeleted,  // delete_timestamp cleared: a soft-deleted row comes back
};

struct ColumnName {
    std::string_view name;
    Role role;
};

class TableStatements {
public:
    TableStatements(std::string_view table, std::vector<ColumnName> columns, std::vector<Stamp> stamps);

    // "a, b, c": every column, for the queries written out by hand.
    [[nodiscard]] const std::string& column_list() const { return column_list_; }
    // The same with each column named as one of the table under `alias`: "t.a, t.b, t.c".
    [[nodiscard]] std::string column_list(std::string_view alias) const;
    // SELECT of every column; the values of `terms` are bound in order.
    [[nodiscard]] std::string select(const std::vector<qm_dbutils::WhereCondition>& terms,
                                     std::optional<std::string_view> trailing) const;
    // A statement on the row of a key that its user may write (the row the UPDATE reaches): the values of
    // `columns`, then the key, then the owner.
    [[nodiscard]] std::string on_own_row(qm_dbutils::StatementKind kind,
                                         const std::optional<std::vector<std::string>>& columns) const;

    // The row of a key: the key's values.
    [[nodiscard]] const std::string& select_by_key() const { return select_by_key_; }
    [[nodiscard]] const std::string& insert() const { return insert_; }
    [[nodiscard]] const std::string& update() const { return update_; }

protected:
    // The parameters of the UPDATE from a record's values in column order, which the INSERT takes as they are.
    [[nodiscard]] qm_dbutils::SqlParams update_params(const qm_dbutils::SqlParams& values) const;

private:
    std::string table_;
    std::vector<ColumnName> columns_;
    std::vector<std::string> names_;
    std::vector<Stamp> stamps_;
    std::vector<qm_dbutils::WhereCondition> own_row_terms_;
    std::string own_row_trailing_;
    std::string column_list_;
    std::string select_by_key_;
    std::string insert_;
    std::string update_;
};

}  // namespace dot::orm
