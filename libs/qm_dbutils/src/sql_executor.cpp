/*
 * Offers three views of one run() call: the change count, all rows, or the first row. Each passes
 * the matching RowLimit and hands an error on to the caller.
 */
#include <qm_dbutils/sql_executor.hpp>

namespace qm_dbutils {

base::Result<std::uint64_t> SqlExecutor::execute(std::string_view sql, const SqlParams& params) const {
    return TRY(run(sql, params, RowLimit::None)).changes;
}

base::Result<std::vector<Row>> SqlExecutor::fetch_all(std::string_view sql, const SqlParams& params) const {
    return TRY(run(sql, params, RowLimit::All)).rows;
}

base::Result<std::optional<Row>> SqlExecutor::fetch_optional(std::string_view sql, const SqlParams& params) const {
    std::vector<Row> rows = TRY(run(sql, params, RowLimit::First)).rows;
    // No row is a success with an empty optional, distinct from a failed statement.
    if (rows.empty())
        return std::optional<Row>();
    return std::optional<Row>(std::move(rows.front()));
}

}  // namespace qm_dbutils
