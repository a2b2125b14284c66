/*
 * Assembles the text of SELECT, INSERT, UPDATE and DELETE statements with "?" in place of values.
 * create_statement_string() checks the columns, lets head() write the part up to the table or
 * column list, then adds the WHERE terms, the trailing clause and the terminator. Table names,
 * columns and operators are copied as given, without quoting, so they must already be valid SQL.
 */
#include <qm_dbutils/db_statement_builder.hpp>

#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

namespace qm_dbutils {

namespace {

constexpr std::string_view kModule = "qm_dbutils::db_statement_builder";
constexpr std::string_view kFunction = "create_statement_string";

// Shorter trailing texts ("ASC", "DESC") cannot be a whole clause and are dropped.
constexpr std::size_t kShortestTrailingText = 6;

std::string joined(const std::vector<std::string>& columns, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += separator;
        text += columns[i];
    }
    return text;
}

// Needs at least one column for every kind but DELETE, which ignores them; the caller checks this
// first.
std::string head(StatementKind kind, std::string_view table, const std::vector<std::string>& columns) {
    const std::string word(statement_kind_text(kind));
    const std::string name(table);
    switch (kind) {
        case StatementKind::Select:
            return word + " " + joined(columns, ", ") + " FROM " + name;
        case StatementKind::Insert: {
            // Starts with one placeholder and adds one for each further column, so three columns
            // give "?, ?, ?".
            std::string placeholders = "?";
            for (std::size_t i = 1; i < columns.size(); ++i)
                placeholders += ", ?";
            return word + " INTO " + name + " (" + joined(columns, ", ") + ") VALUES (" + placeholders + ")";
        }
        case StatementKind::Update:
            // The separator carries the assignment of the column before it, and the last column
            // gets its own: a and b give "a = ?, b" and then "a = ?, b = ?".
            return word + " " + name + " SET " + joined(columns, " = ?, ") + " = ?";
        case StatementKind::Delete:
            return word + " FROM " + name;
    }
    return word;
}

// The words end in a blank so that a term can follow directly; None gives an empty text.
std::string_view connector_word(Connector connector) {
    switch (connector) {
        case Connector::And:
            return "AND ";
        case Connector::Or:
            return "OR ";
        case Connector::None:
            break;
    }
    return "";
}

std::string term_text(const WhereCondition& condition) {
    std::string text = condition.column;
    text.append(" ").append(condition.op).append(" ?");
    return text;
}

// The first term never carries its connector; a later term without one joins with AND.
std::string where_text(const std::vector<WhereCondition>& conditions) {
    // Terms are joined without parentheses, so SQL's precedence applies: a, OR b, AND c means a OR
    // (b AND c).
    std::string text;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const WhereCondition& condition = conditions[i];
        if (i > 0) {
            text.append(" ");
            text.append(condition.connector == Connector::None ? connector_word(Connector::And)
                                                               : connector_word(condition.connector));
        }
        text.append(term_text(condition));
    }
    return text;
}

}  // namespace

std::string_view statement_kind_text(StatementKind kind) {
    switch (kind) {
        case StatementKind::Select:
            return "SELECT";
        case StatementKind::Insert:
            return "INSERT";
        case StatementKind::Update:
            return "UPDATE";
        case StatementKind::Delete:
            return "DELETE";
    }
    return "";
}

// Unlike where_text(), this keeps the connector even on a single term and adds no AND when there
// is none.
std::string format_condition(const WhereCondition& condition) {
    std::string text(connector_word(condition.connector));
    return text.append(term_text(condition));
}

// Values must be bound in the order of the placeholders: for an UPDATE first those of the columns,
// then those of the conditions, then any in the trailing text.
base::Result<std::string> create_statement_string(StatementKind kind, std::string_view table,
                                                  const std::optional<std::vector<std::string>>& columns,
                                                  const std::optional<std::vector<WhereCondition>>& conditions,
                                                  std::optional<std::string_view> trailing) {
    // 1. Every kind but DELETE needs columns.
    const bool needs_columns = kind != StatementKind::Delete;
    // Missing and empty column lists both fail, with different messages. Past this check the list
    // can be dereferenced for every kind that needs it.
    if (needs_columns && (!columns || columns->empty())) {
        return base::Error(qm_logger::error_line(qm_logger::kError, kModule, kFunction, [&] {
            const std::string word(statement_kind_text(kind));
            if (!columns)
                return word + " statement requires columns. None provided";
            return word + " statement requires columns. 0 provided";
        }));
    }

    // 2. The head of the statement.
    static const std::vector<std::string> kNoColumns;
    // A DELETE may come without a column list, so it must not dereference the optional and passes
    // the empty vector instead.
    std::string statement = head(kind, table, needs_columns ? *columns : kNoColumns);

    // 3 and 4. The WHERE clause, when the terms render to anything.
    const std::string where = conditions ? where_text(*conditions) : std::string();
    // Every rendered term contains at least its "?", so this is false only when the conditions are
    // missing or an empty list.
    const bool has_where = !qm_string_utils::trim(where).empty();
    if (has_where)
        statement += " WHERE " + where;

    // 5. A DELETE of every row is allowed, but worth a warning.
    if (kind == StatementKind::Delete && !has_where) {
        // The statement is still built and returned after the warning.
        qm_logger::log(qm_logger::kWarning, kModule, kFunction,
                       [&] { return "Are you deleting all from '" + std::string(table) + "'?"; });
    }

    // 6. The trailing clause.
    if (trailing) {
        // The length is measured after trimming: " DESC " counts 4 and is dropped, "LIMIT 5"
        // counts 7 and is kept.
        const std::string_view trimmed = qm_string_utils::trim(*trailing);
        if (trimmed.size() >= kShortestTrailingText)
            statement.append(" ").append(trimmed);
    }

    // 7. Always one terminator, even after a trailing text that has its own.
    return statement + ";";
}

}  // namespace qm_dbutils
