#pragma once

#include <qm_dbutils/row.hpp>
#include <qm_dbutils/sql_value.hpp>

#include <base/result.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qm_dbutils {

// Which rows of a statement to keep: none (it runs to the end), the first (it stops there) or all.
enum class RowLimit : std::uint8_t { None, First, All };

// What one statement left: the rows kept and the number of rows it changed.
struct StatementOutcome {
    std::vector<Row> rows;
    std::uint64_t changes = 0;
};

// What runs statements: the adapter (each call on a pooled connection of its own) or a transaction (every call
// on its one connection). Data access written against this serves both.
class SqlExecutor {
public:
    virtual ~SqlExecutor() = default;

    // Runs one statement with `params` bound in placeholder order; the number of rows it changed.
    [[nodiscard]] base::Result<std::uint64_t> execute(std::string_view sql, const SqlParams& params = {}) const;
    // Runs one query and returns every row.
    [[nodiscard]] base::Result<std::vector<Row>> fetch_all(std::string_view sql, const SqlParams& params = {}) const;
    // Runs one query and returns its first row, if any; later rows are not read.
    [[nodiscard]] base::Result<std::optional<Row>> fetch_optional(std::string_view sql,
                                                                  const SqlParams& params = {}) const;

protected:
    SqlExecutor() = default;
    SqlExecutor(const SqlExecutor&) = default;
    SqlExecutor& operator=(const SqlExecutor&) = default;

    [[nodiscard]] virtual base::Result<StatementOutcome> run(std::string_view sql, const SqlParams& params,
                                                             RowLimit limit) const = 0;
};

}  // namespace qm_dbutils
