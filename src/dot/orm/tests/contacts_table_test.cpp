/*
 * Checks the search, the lookup by id, the save and the row conversion of contacts on a real
 * SQLite schema. The fixture's helpers write through upsert_contact, search through
 * select_contacts_by_pattern and read single columns by plain SQL, so stored values can be seen
 * apart from the code that maps rows to a Contact.
 */
#include "dot/orm/contacts_table.hpp"

#include <qm_dbutils/sqlite_adapter.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dot/orm/tests/schema_db.hpp"

namespace dot::orm::contacts {
namespace {

class ContactsTable : public JobSearchDb {
protected:
    // An ASSERT in a helper leaves only the helper: after a failed store the test is marked as
    // failed but runs on.
    void store(const Contact& c) {
        auto written = upsert_contact(db(), c);
        ASSERT_TRUE(written.has_value()) << written.error().text();
    }

    // Returns the ids in the order of the search, so that callers check sorting as well as
    // matching. A failed search is recorded and then gives an empty list.
    std::vector<std::string> ids_found(std::string_view pattern, std::string_view user) const {
        auto found = select_contacts_by_pattern(db(), pattern, user);
        EXPECT_TRUE(found.has_value()) << found.error().text();
        std::vector<std::string> ids;
        for (const Contact& c : found.value_or({}))
            ids.push_back(c.contact_id);
        return ids;
    }

    // The column name is joined into the text because SQL can bind values but not names; the id is
    // bound. The result tells three states apart: the stored text, "NULL" for a NULL column and
    // "no row" for an unknown id.
    std::string column(std::string_view name, std::string_view id) const {
        auto row =
            db().fetch_optional("SELECT " + std::string(name) + " AS v FROM contact WHERE contact_id = ?;", {id});
        return row.has_value() && row->has_value()
                   ? (*row)->get<std::optional<std::string>>("v").value().value_or("NULL")
                   : "no row";
    }
};

TEST_F(ContactsTable, search_matches_trimmed_like_pattern_of_the_user_in_order) {
    store({"c1", "u1", "Ann", "Zeta", "Recruiter", "ann@zeta.io", "555-0101"});
    store({"c2", "u1", "Ann", "ACME Corp", "", "", ""});
    store({"c3", "u1", "acme labs", "", "", "", ""});
    store({"c4", "u1", "abc", "", "", "", ""});
    store({"c5", "u1", "a-c", "", "", "", ""});
    store({"c6", "u1", "Bob", "500 Inc", "", "", ""});
    store({"c7", "u1", "Émile", "", "", "", ""});
    // This contact of another user would match "ann" and "acme", so it shows up in u1's results if
    // the search loses its user condition.
    store({"x1", "u2", "Ann Other", "ACME Corp", "", "", ""});
    // Columns the program never leaves NULL can still be NULL in a file it did not write.
    ASSERT_TRUE(db().execute("UPDATE contact SET contact_company = NULL, contact_email = NULL WHERE contact_id = 'c3';")
                    .has_value());

    struct Case {
        const char* pattern;
        std::vector<std::string> ids;
    };
    // The order is by bytes: "Ann" (ACME Corp, then Zeta), "Bob", "a-c", "abc", "acme labs", and
    // last "Émile", whose first byte is above ASCII. The wildcards of LIKE stay active, so "a_c"
    // finds both "a-c" and "abc", and "50%" finds "500 Inc". The phone is not searched, hence
    // nothing for "0101". Case is ignored for ASCII letters only, so "émile" misses "Émile".
    // Trimming also removes the no-break space.
    const Case cases[] = {
        // Upper-case ASCII sorts before lower-case, and equal names by company.
        {"", {"c2", "c1", "c6", "c5", "c4", "c3", "c7"}},
        {" \t\u00a0", {"c2", "c1", "c6", "c5", "c4", "c3", "c7"}},
        {"  acme ", {"c2", "c3"}},
        {"a_c", {"c5", "c4"}},
        {"50%", {"c6"}},
        {"recruit", {"c1"}},
        {"zeta.io", {"c1"}},
        {"0101", {}},
        {"émile", {}},
        {"Émile", {"c7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ids_found(c.pattern, "u1"), c.ids);
    }
    EXPECT_EQ(ids_found("ann", "u2"), std::vector<std::string>{"x1"});
    EXPECT_EQ(ids_found("", "nobody"), std::vector<std::string>{});

    // The company and email set to NULL above come back as empty strings, and the NULLs do not
    // keep the row from matching by its name.
    auto acme = select_contacts_by_pattern(db(), "acme labs", "u1");
    ASSERT_TRUE(acme.has_value());
    EXPECT_EQ(acme.value(), (std::vector<Contact>{{"c3", "u1", "acme labs", "", "", "", ""}}));
}

// The lookup takes no user. It compares the id exactly, so " c1" finds nothing, and the name keeps
// its outer spaces.
TEST_F(ContactsTable, contact_by_id_whoever_owns_it) {
    const Contact ann{"c1", "u1", " Ann ", "Zeta", "Recruiter", "ann@zeta.io", "555-0101"};
    store(ann);
    EXPECT_EQ(get_contact_by_id(db(), "c1").value(), std::optional<Contact>(ann));
    EXPECT_EQ(get_contact_by_id(db(), " c1").value(), std::nullopt);
    EXPECT_EQ(get_contact_by_id(db(), "missing").value(), std::nullopt);
}

TEST_F(ContactsTable, save_inserts_then_updates_the_users_own_contact_only) {
    EXPECT_EQ(upsert_contact(db(), {"c1", "u1", "", "Zeta", "", "", ""}).value(), 1U);
    EXPECT_EQ(column("contact_name", "c1"), "");
    EXPECT_EQ(column("update_timestamp", "c1"), "NULL");
    // Kept to show below that the UPDATE leaves the time of the insert as it was.
    const std::string inserted_at = column("insert_timestamp", "c1");

    EXPECT_EQ(upsert_contact(db(), {"c1", "u1", "Ann", "Zeta", "Lead", "a@z.io", "1"}).value(), 1U);
    EXPECT_EQ(column("contact_title", "c1"), "Lead");
    EXPECT_EQ(column("insert_timestamp", "c1"), inserted_at);
    EXPECT_NE(column("update_timestamp", "c1"), "NULL");
    EXPECT_EQ(column("sync_timestamp", "c1"), "NULL");

    struct Refused {
        const char* name;
        Contact contact;
    };
    // The first contact has a key that is taken by u1, so neither an insert nor an update of u2's
    // own row can succeed. Both cases must be errors and not a count of 0.
    const Refused refused[] = {
        {"another user's contact", {"c1", "u2", "Mallory", "", "", "", ""}},
        {"no user", {"c2", "", "Nobody", "", "", "", ""}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(upsert_contact(db(), r.contact).is_error());
    }
    EXPECT_EQ(column("contact_name", "c1"), "Ann");
    EXPECT_EQ(column("user_id", "c1"), "u1");
    EXPECT_EQ(column("contact_name", "c2"), "no row");
}

TEST_F(ContactsTable, failed_insert_of_a_new_contact_is_no_update) {
    // Stands for a full disk or an I/O error: the INSERT fails on something other than the key.
    ASSERT_TRUE(db().execute("CREATE TRIGGER no_room BEFORE INSERT ON contact BEGIN SELECT RAISE(ABORT, 'disk is "
                             "full'); END;")
                    .has_value());
    // No row c2 exists, so an UPDATE tried after the failed INSERT would match nothing and could
    // only report that. The error must carry the text of the INSERT's own failure.
    auto written = upsert_contact(db(), {"c2", "u1", "Bea", "", "", "", ""});
    ASSERT_TRUE(written.is_error());
    EXPECT_NE(written.error().text().find("disk is full"), std::string::npos) << written.error().text();
    EXPECT_EQ(column("contact_name", "c2"), "no row");
}

TEST_F(ContactsTable, row_of_another_shape_is_an_error) {
    store({"c1", "u1", "Ann", "", "", "", ""});
    // The first query lacks contact_phone; the second has it as the integer 7 where a text is
    // expected. Neither may be turned into a Contact with a default in that place.
    const char* queries[] = {
        "SELECT contact_id, user_id, contact_name, contact_company, contact_title, contact_email FROM contact;",
        "SELECT contact_id, user_id, contact_name, contact_company, contact_title, contact_email, 7 AS contact_phone "
        "FROM contact;",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        auto row = db().fetch_optional(query);
        ASSERT_TRUE(row.has_value() && row->has_value());
        EXPECT_TRUE(from_row(**row).is_error());
    }
}

}  // namespace
}  // namespace dot::orm::contacts
