/*
 * Reads typed values out of a result row by column name. Row::get() looks the value up with
 * find(), settles NULL itself and leaves the rest to read(), which checks the stored type against
 * the wanted one. A missing column or a type that does not fit comes back as an error with an
 * SQLite code, not as an exception.
 */
#include <qm_dbutils/row.hpp>

#include <sqlite3.h>

#include <algorithm>

namespace qm_dbutils {

namespace {

// Strips std::optional from a requested type, so that get() can read the value inside and wrap it
// afterwards.
template <typename T>
struct Plain {
    using type = T;
};
template <typename T>
struct Plain<std::optional<T>> {
    using type = T;
};

std::string_view type_name(const SqlValue& value) {
    // Indexed by the variant's active alternative, so the order must match that of SqlValue.
    static constexpr std::string_view kNames[] = {"NULL", "INTEGER", "REAL", "TEXT"};
    return kNames[value.index()];
}

base::Error mismatch(std::string_view column, const SqlValue& value, std::string_view wanted) {
    return base::Error(
        "column '" + std::string(column) + "' holds " + std::string(type_name(value)) + ", not " + std::string(wanted),
        SQLITE_MISMATCH);
}

// A value that is not NULL, as T.
template <typename T>
base::Result<T> read(std::string_view column, const SqlValue& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (const auto* text = std::get_if<std::string>(&value))
            return *text;
        return mismatch(column, value, "TEXT");
    } else if constexpr (std::is_same_v<T, double>) {
        if (const auto* real = std::get_if<double>(&value))
            return *real;
        // A whole number stored as INTEGER also reads as a double, 3 as 3.0; beyond 2^53 the
        // result may be rounded.
        if (const auto* integer = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*integer);
        return mismatch(column, value, "REAL");
    } else {
        // There is no conversion the other way: a REAL 3.0 is a mismatch for an integer.
        const auto* integer = std::get_if<std::int64_t>(&value);
        if (integer == nullptr)
            return mismatch(column, value, "INTEGER");
        if constexpr (std::is_same_v<T, bool>) {
            // SQLite has no boolean type, so only the integers 0 and 1 are accepted.
            if (*integer != 0 && *integer != 1)
                return base::Error(
                    "column '" + std::string(column) + "' holds " + std::to_string(*integer) + ", not 0 or 1",
                    SQLITE_MISMATCH);
            return *integer == 1;
        } else {
            return *integer;
        }
    }
}

}  // namespace

// The position of the name is also that of the value. If two columns share a name, the first wins.
// The pointer refers into this row and must not outlive it.
base::Result<const SqlValue*> Row::find(std::string_view column) const {
    const auto name = std::find(names_->begin(), names_->end(), column);
    if (name == names_->end())
        return base::Error("no column '" + std::string(column) + "' in the row", SQLITE_RANGE);
    return &values_[static_cast<std::size_t>(name - names_->begin())];
}

template <ColumnType T>
base::Result<T> Row::get(std::string_view column) const {
    using Value = typename Plain<T>::type;
    constexpr bool kOptional = !std::is_same_v<T, Value>;
    const SqlValue* value = TRY(find(column));
    // NULL gives an empty optional or an empty text. For plain numbers and bool it goes on to
    // read(), which fails with "holds NULL, not INTEGER" or "not REAL".
    if (std::holds_alternative<std::monostate>(*value)) {
        if constexpr (kOptional)
            return T();
        else if constexpr (std::is_same_v<T, std::string>)
            return std::string();  // NULL reads as an empty text
    }
    if constexpr (kOptional)
        return T(TRY(read<Value>(column, *value)));
    else
        return read<Value>(column, *value);
}

// The template body is visible only here, so a further type needs its own line or callers fail to
// link.
template base::Result<std::string> Row::get(std::string_view) const;
template base::Result<std::optional<std::string>> Row::get(std::string_view) const;
template base::Result<std::int64_t> Row::get(std::string_view) const;
template base::Result<std::optional<std::int64_t>> Row::get(std::string_view) const;
template base::Result<double> Row::get(std::string_view) const;
template base::Result<std::optional<double>> Row::get(std::string_view) const;
template base::Result<bool> Row::get(std::string_view) const;

}  // namespace qm_dbutils
