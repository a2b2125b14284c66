#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

// What the tables' reads share: a query whose rows are read into records by the table's `from_row`.
namespace dot::orm {

// The LIKE pattern that finds `search`, trimmed of white space at both ends, anywhere in a column.
[[nodiscard]] std::string contains_pattern(std::string_view search);

template <typename Read>
using RecordOf = typename std::invoke_result_t<Read, const qm_dbutils::Row&>::value_type;

// Every row of the query, each read with `read`; the first row that does not read is the error.
template <typename Read>
[[nodiscard]] base::Result<std::vector<RecordOf<Read>>> fetch_records(const qm_dbutils::SqlExecutor& db,
                                                                      std::string_view sql,
                                                                      const qm_dbutils::SqlParams& params, Read read) {
    const auto rows = TRY(db.fetch_all(sql, params));
    std::vector<RecordOf<Read>> records;
    records.reserve(rows.size());
    for (const auto& row : rows)
        records.push_back(TRY(read(row)));
    return records;
}

// The first row of the query read with `read`; absent when there is no row.
template <typename Read>
[[nodiscard]] base::Result<std::optional<RecordOf<Read>>> fetch_record(const qm_dbutils::SqlExecutor& db,
                                                                       std::string_view sql,
                                                                       const qm_dbutils::SqlParams& params, Read read) {
    const auto row = TRY(db.fetch_optional(sql, params));
    if (!row)
        return std::optional<RecordOf<Read>>();
    return std::optional<RecordOf<Read>>(TRY(read(*row)));
}

}  // namespace dot::orm
