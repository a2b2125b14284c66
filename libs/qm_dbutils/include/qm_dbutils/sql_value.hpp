#pragma once

#include <base/result.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm_dbutils {

// A value as SQLite stores it: NULL, integer, real or text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// A value bound to one "?" placeholder. An absent optional binds NULL. The value is copied, so a parameter
// list never refers to a text that is gone.
class SqlParam {
public:
    SqlParam(std::nullptr_t) {}                                     // NOLINT: implicit by design
    SqlParam(std::string text) : value_(std::move(text)) {}         // NOLINT: implicit by design
    SqlParam(std::string_view text) : value_(std::string(text)) {}  // NOLINT
    SqlParam(const char* text) : value_(std::string(text)) {}       // NOLINT
    SqlParam(std::int64_t number) : value_(number) {}               // NOLINT
    SqlParam(int number) : value_(std::int64_t{number}) {}          // NOLINT
    SqlParam(double number) : value_(number) {}                     // NOLINT
    SqlParam(const std::optional<std::string>& text) {              // NOLINT
        if (text)
            value_ = *text;
    }
    SqlParam(const std::optional<double>& number) {  // NOLINT
        if (number)
            value_ = *number;
    }

    [[nodiscard]] const SqlValue& value() const { return value_; }

private:
    SqlValue value_;
};

// Values in placeholder order.
using SqlParams = std::vector<SqlParam>;

// One fetched row; columns are read by their name in the result (the alias where the query gives one).
// Reading a column that is missing or holds another type is an error naming the column.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values)
        : names_(std::move(names)), values_(std::move(values)) {}

    // NULL reads as an empty text.
    [[nodiscard]] base::Result<std::string> text(std::string_view column) const;
    [[nodiscard]] base::Result<std::optional<std::string>> optional_text(std::string_view column) const;
    // An integer reads as its real value.
    [[nodiscard]] base::Result<std::optional<double>> optional_double(std::string_view column) const;
    [[nodiscard]] base::Result<std::int64_t> integer(std::string_view column) const;

private:
    [[nodiscard]] base::Result<const SqlValue*> find(std::string_view column) const;

    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<SqlValue> values_;
};

}  // namespace qm_dbutils
