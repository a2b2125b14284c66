/*
 * Checks how values travel between C++ and SQLite: what may bind as a parameter, what a typed read
 * of a column gives, and whether flags and optional integers come back unchanged. Reads are strict
 * about the stored type, with a few conversions let through, and a mismatch is an error result
 * that names the column. The static assertions are settled at compile time; the tests run on a
 * fresh database in a temporary folder.
 */
#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>

#include <test_support/temporary_folder.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace {

using qm_dbutils::Row;
using qm_dbutils::SQLiteAdapter;
using qm_dbutils::SqlParam;
using test_support::TemporaryFolder;
using testing::HasSubstr;

// A bool binds only through SqlParam::flag; neither a bool nor what converts to one slips in as a number.
static_assert(!std::is_convertible_v<bool, SqlParam>);
static_assert(!std::is_constructible_v<SqlParam, bool>);
// Pointers convert to bool implicitly, so a constructor that took bool could accept them silently;
// const char* is let in below because it is text.
static_assert(!std::is_constructible_v<SqlParam, const std::string*>);
static_assert(!std::is_constructible_v<SqlParam, const int*>);
static_assert(!std::is_constructible_v<SqlParam, std::optional<bool>>);
static_assert(std::is_convertible_v<const char*, SqlParam>);
static_assert(std::is_convertible_v<std::optional<std::int64_t>, SqlParam>);

// The provider carries the same name as the database, as the script is looked up by it; opening
// then creates table t.
SQLiteAdapter open_db(const TemporaryFolder& temp) {
    auto db = SQLiteAdapter::open(
        "rows", temp.path().string(),
        {{"rows", [] { return std::vector<std::string>{"CREATE TABLE t (flag INTEGER, n INTEGER);"}; }}});
    if (db.is_error())
        ADD_FAILURE() << db.error().text();
    return std::move(db).value();
}

// One row of literals of several storage types, without touching a table. The first value()
// unwraps the result, the second the optional row.
Row sample(const SQLiteAdapter& db) {
    return db.fetch_optional("SELECT NULL AS null_, 7 AS int_, 2.5 AS real_, 'x' AS text_, 1 AS one, 2 AS two;")
        .value()
        .value();
}

// What a read gives: the value shown as text, or the error.
template <typename T>
std::string shown(const base::Result<T>& read) {
    if (read.is_error())
        return "error: " + read.error().text();
    // Strings are quoted so that an empty one differs from none. Bool needs its own branch, since
    // to_string would turn true into 1; doubles get six decimals, so 2.5 shows as 2.500000.
    const auto show = [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>)
            return "'" + v + "'";
        else if constexpr (std::is_same_v<V, bool>)
            return v ? "true" : "false";
        else
            return std::to_string(v);
    };
    // Of the types read here, only the optionals have has_value().
    if constexpr (requires { read.value().has_value(); })
        return read.value() ? show(*read.value()) : "none";
    else
        return show(read.value());
}

TEST(Row, typed_reads_by_column) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_db(temp);
    const Row row = sample(db);
    struct Case {
        std::string read;
        std::string expected;
    };
    // NULL reads as an empty string but is an error for a plain integer, double or bool; an
    // optional turns it into none. An INTEGER widens to double, while a REAL is not cut down to an
    // integer.
    const Case cases[] = {
        {shown(row.get<std::string>("null_")), "''"},
        {shown(row.get<std::string>("text_")), "'x'"},
        {shown(row.get<std::string>("int_")), "error: column 'int_' holds INTEGER, not TEXT"},
        {shown(row.get<std::optional<std::string>>("null_")), "none"},
        {shown(row.get<std::optional<std::string>>("text_")), "'x'"},
        {shown(row.get<std::int64_t>("int_")), "7"},
        {shown(row.get<std::int64_t>("null_")), "error: column 'null_' holds NULL, not INTEGER"},
        {shown(row.get<std::int64_t>("real_")), "error: column 'real_' holds REAL, not INTEGER"},
        {shown(row.get<std::optional<std::int64_t>>("null_")), "none"},
        {shown(row.get<std::optional<std::int64_t>>("int_")), "7"},
        {shown(row.get<std::optional<std::int64_t>>("text_")), "error: column 'text_' holds TEXT, not INTEGER"},
        {shown(row.get<double>("real_")), "2.500000"},
        {shown(row.get<double>("int_")), "7.000000"},
        {shown(row.get<double>("null_")), "error: column 'null_' holds NULL, not REAL"},
        {shown(row.get<std::optional<double>>("null_")), "none"},
        {shown(row.get<std::optional<double>>("int_")), "7.000000"},
        {shown(row.get<std::optional<double>>("text_")), "error: column 'text_' holds TEXT, not REAL"},
        {shown(row.get<bool>("one")), "true"},
        {shown(row.get<bool>("two")), "error: column 'two' holds 2, not 0 or 1"},
        {shown(row.get<bool>("null_")), "error: column 'null_' holds NULL, not INTEGER"},
        {shown(row.get<std::string>("missing")), "error: no column 'missing' in the row"},
    };
    // The cases have no label, so a failure is traced by its index, from 0.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(cases[i].read, cases[i].expected);
    }
}

TEST(Row, flag_and_optional_integer_round_trip) {
    TemporaryFolder temp;
    const SQLiteAdapter db = open_db(temp);
    // An empty optional binds as NULL.
    const std::optional<std::int64_t> none;
    ASSERT_TRUE(db.execute("INSERT INTO t (flag, n) VALUES (?, ?);", {SqlParam::flag(true), none}).has_value());
    ASSERT_TRUE(
        db.execute("INSERT INTO t (flag, n) VALUES (?, ?);", {SqlParam::flag(false), std::optional<std::int64_t>(3)})
            .has_value());
    // The second insert gets a higher rowid than the first, so this order is insertion order.
    const auto rows = db.fetch_all("SELECT flag, n FROM t ORDER BY rowid;").value();
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].get<bool>("flag").value(), true);
    EXPECT_EQ(rows[0].get<std::optional<std::int64_t>>("n").value(), std::nullopt);
    EXPECT_EQ(rows[1].get<bool>("flag").value(), false);
    EXPECT_EQ(rows[1].get<std::optional<std::int64_t>>("n").value(), 3);
}

}  // namespace
