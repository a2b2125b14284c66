/*
 * Checks insert_else_update on a small table made for this test: a new key is inserted, a stored
 * key of the same user is updated, and a save that writes nothing is an error. One table of cases
 * drives it, and after each case the stored body of "n1" shows whether the row was touched.
 */
#include "dot/orm/insert_else_update.hpp"

#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/temporary_folder.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using dot::orm::BoundStatement;
using dot::orm::insert_else_update;

// The CHECK compares texts, which works for dates written as year and month: "2024-02" >=
// "2024-01" holds. It gives the test a failure that has nothing to do with the key.
const std::string kSchema =
    "CREATE TABLE note (id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL, body TEXT NOT NULL, ini TEXT, "
    "fin TEXT CHECK(fin >= ini), PRIMARY KEY(id));";

constexpr std::string_view kInsert = "INSERT INTO note (id, user_id, body, ini, fin) VALUES (?, ?, ?, ?, ?);";
constexpr std::string_view kUpdate = "UPDATE note SET body = ?, ini = ?, fin = ? WHERE id = ? AND user_id = ?;";

struct Note {
    std::string id;
    std::string user_id;
    std::string body;
    std::string ini;
    std::string fin;
};

// The two statements take the same fields in different orders: the UPDATE has the set values
// first, then the key and the user.
base::Result<std::uint64_t> save(const qm_dbutils::SqlExecutor& db, const Note& n) {
    return insert_else_update(db, BoundStatement{kInsert, {n.id, n.user_id, n.body, n.ini, n.fin}},
                              BoundStatement{kUpdate, {n.body, n.ini, n.fin, n.id, n.user_id}});
}

TEST(InsertElseUpdate, inserts_updates_and_refuses_what_it_cannot_save) {
    test_support::TemporaryFolder temp;
    auto opened = qm_dbutils::SQLiteAdapter::open("notes", temp.path().string(),
                                                  {{"notes", [] { return std::vector<std::string>{kSchema}; }}});
    ASSERT_TRUE(opened.has_value()) << opened.error().text();
    const auto& db = opened.value();

    struct Case {
        const char* name;
        Note note;
        bool saved;
        const char* body_after;  // the stored body of "n1" afterwards
    };
    // The cases share one database and run in order, each starting from the row the one before
    // left. The third has empty dates, which pass the CHECK, so only the user in the UPDATE's
    // condition can refuse it. In the last two "2024-01" lies before "2024-05" and breaks the
    // CHECK, once for a new key and once for a stored one.
    const Case cases[] = {
        {"new record is inserted", {"n1", "u1", "first", "2024-01", "2024-02"}, true, "first"},
        {"stored key is updated", {"n1", "u1", "second", "2024-01", "2024-03"}, true, "second"},
        {"update that matches no row is no save", {"n1", "u2", "foreign", "", ""}, false, "second"},
        {"check on a new record is not turned into an update",
         {"n2", "u1", "x", "2024-05", "2024-01"},
         false,
         "second"},
        {"check on a stored record fails the update", {"n1", "u1", "third", "2024-05", "2024-01"}, false, "second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto written = save(db, c.note);
        EXPECT_EQ(written.has_value(), c.saved) << (written ? "" : written.error().text());
        auto row = db.fetch_optional("SELECT body FROM note WHERE id = 'n1';");
        ASSERT_TRUE(row.has_value() && row->has_value());
        EXPECT_EQ(row.value()->get<std::string>("body").value(), c.body_after);
    }
    // The refused "n2" must not have left a row.
    EXPECT_EQ(db.fetch_all("SELECT id FROM note;").value().size(), 1U);
}

}  // namespace
