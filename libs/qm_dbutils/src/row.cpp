#include <qm_dbutils/sql_value.hpp>

#include <sqlite3.h>

#include <algorithm>

namespace qm_dbutils {

namespace {

std::string_view type_name(const SqlValue& value) {
    static constexpr std::string_view kNames[] = {"NULL", "INTEGER", "REAL", "TEXT"};
    return kNames[value.index()];
}

base::Error mismatch(std::string_view column, const SqlValue& value, std::string_view wanted) {
    return base::Error(
        "column '" + std::string(column) + "' holds " + std::string(type_name(value)) + ", not " + std::string(wanted),
        SQLITE_MISMATCH);
}

}  // namespace

base::Result<const SqlValue*> Row::find(std::string_view column) const {
    const auto name = std::find(names_->begin(), names_->end(), column);
    if (name == names_->end())
        return base::Error("no column '" + std::string(column) + "' in the row", SQLITE_RANGE);
    return &values_[static_cast<std::size_t>(name - names_->begin())];
}

base::Result<std::string> Row::text(std::string_view column) const {
    const SqlValue* value = TRY(find(column));
    if (std::holds_alternative<std::monostate>(*value))
        return std::string();
    if (const auto* text = std::get_if<std::string>(value))
        return *text;
    return mismatch(column, *value, "TEXT");
}

base::Result<std::optional<std::string>> Row::optional_text(std::string_view column) const {
    const SqlValue* value = TRY(find(column));
    if (std::holds_alternative<std::monostate>(*value))
        return std::optional<std::string>();
    if (const auto* text = std::get_if<std::string>(value))
        return std::optional<std::string>(*text);
    return mismatch(column, *value, "TEXT");
}

base::Result<std::optional<double>> Row::optional_double(std::string_view column) const {
    const SqlValue* value = TRY(find(column));
    if (std::holds_alternative<std::monostate>(*value))
        return std::optional<double>();
    if (const auto* real = std::get_if<double>(value))
        return std::optional<double>(*real);
    if (const auto* integer = std::get_if<std::int64_t>(value))
        return std::optional<double>(static_cast<double>(*integer));
    return mismatch(column, *value, "REAL");
}

base::Result<std::int64_t> Row::integer(std::string_view column) const {
    const SqlValue* value = TRY(find(column));
    if (const auto* integer = std::get_if<std::int64_t>(value))
        return *integer;
    return mismatch(column, *value, "INTEGER");
}

}  // namespace qm_dbutils
