#pragma once

#include <qm_dbutils/sql_value.hpp>

#include <base/result.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm_dbutils {

// The types a column reads as:
//   std::string                 TEXT; NULL reads as ""
//   std::int64_t, double        INTEGER, REAL (an INTEGER reads as its real value)
//   std::optional<...> of these the same, NULL reads as no value
//   bool                        INTEGER 0 or 1, for the columns that hold a flag
template <typename T>
concept ColumnType = std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::optional<std::int64_t>> || std::is_same_v<T, double> ||
    std::is_same_v<T, std::optional<double>> || std::is_same_v<T, bool>;

// One fetched row; columns are read by their name in the result (the alias where the query gives one):
//     .salary = TRY(row.get<std::optional<double>>("requested_salary")),
// Reading a column that is missing or holds another type is an error naming the column.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values)
        : names_(std::move(names)), values_(std::move(values)) {}

    template <ColumnType T>
    [[nodiscard]] base::Result<T> get(std::string_view column) const;

private:
    [[nodiscard]] base::Result<const SqlValue*> find(std::string_view column) const;

    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<SqlValue> values_;
};

}  // namespace qm_dbutils
