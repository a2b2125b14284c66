/*
 * Takes a small record through Table and a real SQLite database and compares what comes back. The
 * column list ties each field to a column, save writes through it, and select_by_key with read
 * brings the row back as a record. The cases share one database and run in order, so a later case
 * can update the row an earlier one stored.
 */
#include "dot/orm/table.hpp"

#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/temporary_folder.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using dot::orm::Column;
using dot::orm::Role;
using dot::orm::Table;

// A record with a field of every type a column reads as.
struct Reading {
    std::string reading_id;
    std::optional<std::string> note;
    std::int64_t count = 0;
    std::optional<std::int64_t> cap;
    double ratio = 0;
    std::optional<double> score;
    bool done = false;
    // Compares every field, doubles exactly and without a tolerance, so a value that lost
    // precision on the way would fail.
    bool operator==(const Reading&) const = default;
};

// NOT NULL stands on the columns whose fields are plain types; the optional fields map to the
// nullable ones.
const std::string kSchema =
    "CREATE TABLE reading (reading_id TEXT NOT NULL PRIMARY KEY, note TEXT, count INTEGER NOT NULL, "
    "cap INTEGER, ratio REAL NOT NULL, score REAL, done INTEGER NOT NULL CHECK(done IN (0, 1)));";

// Role::Key marks the column that decides whether a save meets a stored row.
constexpr Column<Reading> kColumns[] = {
    {"reading_id", &Reading::reading_id, Role::Key},
    {"note", &Reading::note},
    {"count", &Reading::count},
    {"cap", &Reading::cap},
    {"ratio", &Reading::ratio},
    {"score", &Reading::score},
    {"done", &Reading::done},
};

TEST(Table, a_field_of_every_column_type_is_written_and_read_back) {
    test_support::TemporaryFolder temp;
    auto opened = qm_dbutils::SQLiteAdapter::open("readings", temp.path().string(),
                                                  {{"readings", [] { return std::vector<std::string>{kSchema}; }}});
    ASSERT_TRUE(opened.has_value()) << opened.error().text();
    const auto& db = opened.value();
    const Table<Reading> table({.name = "reading", .columns = kColumns, .stamps = {}});

    struct Case {
        const char* name;
        Reading reading;
    };
    // r1 is inserted once and then updated twice, the last time back to absent values.
    // 3'000'000'000 does not fit in 32 bits, and the empty note of r2 must not come back as
    // absent.
    const Case cases[] = {
        {"every value given", {"r1", "first", 7, 3'000'000'000, 0.5, -2.25, true}},
        {"the update of a stored key", {"r1", "second", -1, 0, 1.0, 0.0, false}},
        {"optional values absent", {"r1", std::nullopt, 0, std::nullopt, 2.5, std::nullopt, true}},
        {"a second key", {"r2", "", INT64_MAX, INT64_MIN, 1e300, 1e-300, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = table.save(db, c.reading);
        ASSERT_TRUE(saved.has_value()) << saved.error().text();
        // One row is reported for an insert and for an update alike.
        EXPECT_EQ(saved.value(), 1U);
        const auto row = db.fetch_optional(table.select_by_key(), {c.reading.reading_id});
        ASSERT_TRUE(row.has_value() && row->has_value());
        const auto read = table.read(**row);
        ASSERT_TRUE(read.has_value()) << read.error().text();
        EXPECT_EQ(read.value(), c.reading);
        // A flag is stored as the integer 0 or 1, which other readers of the file expect.
        const auto flag = db.fetch_optional("SELECT typeof(done) AS type, done FROM reading WHERE reading_id = ?;",
                                            {c.reading.reading_id});
        ASSERT_TRUE(flag.has_value() && flag->has_value());
        EXPECT_EQ((*flag)->get<std::string>("type").value(), "integer");
        EXPECT_EQ((*flag)->get<std::int64_t>("done").value(), c.reading.done ? 1 : 0);
    }
}

}  // namespace
