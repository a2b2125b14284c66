/*
 * Turns a table's columns, each with a role, and its stamps into SQL texts and the parameter list
 * of its UPDATE. The constructor sorts the column names by role, builds the SELECT by key, the
 * INSERT and the UPDATE once, and keeps them as strings. update_params later walks the same
 * columns with the same role tests, so its values meet the "?" marks in the same order. A change
 * to the order on one side needs the same change on the other.
 */
#include "dot/orm/table_statements.hpp"

#include <utility>

#include <qm_dbutils/rfc3339.hpp>

namespace dot::orm {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::SqlParam;
using qm_dbutils::SqlParams;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;

std::string_view stamp_column(Stamp stamp) {
    switch (stamp) {
        case Stamp::Updated:
            return "update_timestamp";
        case Stamp::Unsynced:
            return "sync_timestamp";
        case Stamp::Undeleted:
            return "delete_timestamp";
    }
    return "";
}

SqlParam stamp_value(Stamp stamp) {
    if (stamp == Stamp::Updated)
        return qm_dbutils::rfc3339_utc_now();
    return nullptr;
}

bool is_owner(Role role) {
    return role == Role::Owner || role == Role::OwnerOrNobody;
}

// The owner is set only where the UPDATE may find a row without one.
bool is_set(Role role) {
    return role == Role::Value || role == Role::OwnerOrNobody;
}

// The texts are built from code constants, so a failure is a table described without columns.
std::string built(base::Result<std::string> statement) {
    return std::move(statement).value();
}

}  // namespace

std::string TableStatements::column_list(std::string_view alias) const {
    std::string list;
    for (const std::string& name : names_) {
        if (!list.empty())
            list += ", ";
        if (!alias.empty())
            (list += alias) += '.';
        list += name;
    }
    return list;
}

// The steps below depend on their order: names_ must be filled before a statement lists the
// columns, and the own-row terms must be complete before the UPDATE is built from them.
TableStatements::TableStatements(std::string_view table, std::vector<ColumnName> columns, std::vector<Stamp> stamps)
    : table_(table), columns_(std::move(columns)), stamps_(std::move(stamps)) {
    std::vector<std::string> set;
    std::vector<WhereCondition> key;
    std::optional<ColumnName> owner;
    for (const ColumnName& column : columns_) {
        names_.emplace_back(column.name);
        if (is_set(column.role))
            set.emplace_back(column.name);
        if (column.role == Role::Key)
            key.push_back({std::string(column.name), "=", key.empty() ? Connector::None : Connector::And});
        // A table has at most one owner column: one name is kept here, while update_params adds a
        // value for each owner column.
        if (is_owner(column.role))
            owner = column;
    }
    column_list_ = column_list("");
    for (const Stamp stamp : stamps_)
        set.emplace_back(stamp_column(stamp));
    // Built while key still holds its terms, because the next statement moves them away.
    select_by_key_ = select(key, "LIMIT 1");

    own_row_terms_ = std::move(key);
    if (owner && owner->role == Role::Owner)
        own_row_terms_.push_back({std::string(owner->name), "=", Connector::And});
    // With key id and owner user_id the condition reads id = ? AND (user_id = ? OR user_id IS
    // NULL). The brackets keep the OR from reaching past the key.
    if (owner && owner->role == Role::OwnerOrNobody) {
        // Every term ends in its "?", so the trailing text closes the alternative.
        own_row_terms_.push_back({"(" + std::string(owner->name), "=", Connector::And});
        own_row_trailing_ = "OR " + std::string(owner->name) + " IS NULL)";
    }
    insert_ = built(qm_dbutils::create_statement_string(StatementKind::Insert, table_, names_, {}, {}));
    update_ = on_own_row(StatementKind::Update, set);
}

std::string TableStatements::select(const std::vector<WhereCondition>& terms,
                                    std::optional<std::string_view> trailing) const {
    return built(qm_dbutils::create_statement_string(StatementKind::Select, table_, names_, terms, trailing));
}

std::string TableStatements::on_own_row(StatementKind kind,
                                        const std::optional<std::vector<std::string>>& columns) const {
    return built(qm_dbutils::create_statement_string(kind, table_, columns, own_row_terms_, own_row_trailing_));
}

// Needs one value per column, in column order, as the index is not checked. For id (Key), user_id
// (Owner), body (Value) and the stamp Updated, the values {id, user, body} become {body, time, id,
// user}.
SqlParams TableStatements::update_params(const SqlParams& values) const {
    SqlParams params;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (is_set(columns_[i].role))
            params.push_back(values[i]);
    for (const Stamp stamp : stamps_)
        params.push_back(stamp_value(stamp));
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].role == Role::Key)
            params.push_back(values[i]);
    // An OwnerOrNobody value goes in twice, once for the SET list above and once here for the
    // condition.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (is_owner(columns_[i].role))
            params.push_back(values[i]);
    return params;
}

}  // namespace dot::orm
