#pragma once

#include <base/result.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm_dbutils {

enum class StatementKind : std::uint8_t { Select = 0, Insert = 1, Update = 2, Delete = 3 };

// How a WHERE term joins the terms before it; None joins with AND.
enum class Connector : std::uint8_t { And = 0, Or = 1, None = 2 };

// One WHERE term; column and operator go into the text unchanged, the value is always a bound "?".
struct WhereCondition {
    std::string column;
    std::string op;
    Connector connector;
};

// The statement's first word: "SELECT", "INSERT", "UPDATE" or "DELETE".
std::string_view statement_kind_text(StatementKind kind);

// One term with its connector word: "AND column op ?", "OR column op ?" or "column op ?".
std::string format_condition(const WhereCondition& condition);

// One statement with "?" placeholders, ending in ";". Column placeholders come first, then one per WHERE term;
// DELETE ignores the columns. A trailing text (ORDER BY, LIMIT) is
// appended trimmed when longer than 5 bytes. Table and column names are code constants, never user input:
// they go into the text as they are. SELECT, INSERT and UPDATE without columns are an error whose text is the
// logger's error line (empty when the logger would drop it). A DELETE without WHERE logs a warning.
base::Result<std::string> create_statement_string(StatementKind kind, std::string_view table,
                                                  const std::optional<std::vector<std::string>>& columns,
                                                  const std::optional<std::vector<WhereCondition>>& conditions,
                                                  std::optional<std::string_view> trailing);

}  // namespace qm_dbutils
