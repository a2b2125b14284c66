#pragma once

#include <cstddef>
#include <cstdint>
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

// A list's statement in its two forms. For the whole list it scans the table and sorts what it finds, the quickest
// way to every row. For the first rows (its last placeholder their number) it walks the index that holds the
// table in the list's order and stops once it has them: quick when the search finds rows early in that order, as
// a search matching most of them does, and slow when it finds few.
struct ListStatement {
    std::string all;
    std::string first_rows;
};

// The two forms of `text(reading, end)`, a statement whose table is followed by `reading` (how it is read) and
// whose ORDER BY is followed by `end`; `index` holds the table in the list's order.
template <typename Text>
[[nodiscard]] ListStatement list_statement_forms(std::string_view index, Text text) {
    return {text(" NOT INDEXED", ""), text(" INDEXED BY " + std::string(index), "\nLIMIT ?")};
}

// The list's rows, each read with `read`: all of them, or only the first `first` in the list's order. `params` are
// the statement's values but the number of rows.
template <typename Read, typename... Params>
[[nodiscard]] base::Result<std::vector<RecordOf<Read>>> fetch_list(const qm_dbutils::SqlExecutor& db,
                                                                   const ListStatement& statement,
                                                                   std::optional<std::size_t> first, Read read,
                                                                   const Params&... params) {
    if (!first)
        return fetch_records(db, statement.all, {params...}, read);
    return fetch_records(db, statement.first_rows, {params..., static_cast<std::int64_t>(*first)}, read);
}

}  // namespace dot::orm
