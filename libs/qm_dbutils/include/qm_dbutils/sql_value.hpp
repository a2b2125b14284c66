#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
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
    template <typename T>
    requires std::constructible_from<SqlParam, const T&> SqlParam(const std::optional<T>& value) {  // NOLINT
        if (value)
            value_ = SqlParam(*value).value_;
    }

    // A bool written plainly would bind as 0 or 1 through the int overload, and a pointer would reach it by
    // its conversion to bool; both fail to compile instead. A flag is bound by asking: SqlParam::flag(done).
    SqlParam(bool) = delete;
    template <std::same_as<bool> B>
    [[nodiscard]] static SqlParam flag(B value) {
        return SqlParam(std::int64_t{value ? 1 : 0});
    }

    [[nodiscard]] const SqlValue& value() const { return value_; }

private:
    SqlValue value_;
};

// Values in placeholder order.
using SqlParams = std::vector<SqlParam>;

}  // namespace qm_dbutils
