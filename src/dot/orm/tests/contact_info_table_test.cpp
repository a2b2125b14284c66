/*
 * Checks that saving contact info keeps one row per user, inserted by the first save and rewritten
 * by later ones. Each test saves through save_contact_info and reads back through
 * select_contact_info, with direct SQL for the timestamps that the record does not carry. The
 * database comes from the ProfileDb fixture.
 */
#include "dot/orm/contact_info_table.hpp"

#include <gtest/gtest.h>

#include "dot/orm/tests/schema_db.hpp"

namespace dot::orm::contact_info {
namespace {

using ContactInfoTable = ProfileDb;

ContactInfo sample(std::string user_id) {
    return {std::move(user_id), "Ada", "", "Lovelace", "", "10001", "New York", "NY", "", "US", "cell", "555-0100",
            "ada@example.com"};
}

TEST_F(ContactInfoTable, first_save_inserts_and_later_saves_rewrite_the_users_row) {
    // A user without a row gives a successful result holding an empty optional, not an error.
    EXPECT_EQ(select_contact_info(db(), "u1").value(), std::nullopt);

    const auto first = sample("u1");
    ASSERT_TRUE(save_contact_info(db(), first).has_value());
    EXPECT_EQ(select_contact_info(db(), "u1").value(), first);
    // A NULL update_timestamp shows that the first save went through the INSERT, as the UPDATE
    // would have stamped it.
    EXPECT_EQ(cell("SELECT update_timestamp FROM contact_info;", "update_timestamp"), std::nullopt);
    EXPECT_NE(cell("SELECT insert_timestamp FROM contact_info;", "insert_timestamp"), std::nullopt);

    auto second = first;
    second.city = "Austin";
    second.state = "TX";
    second.middle_name = "";
    ASSERT_TRUE(save_contact_info(db(), second).has_value());
    EXPECT_EQ(select_contact_info(db(), "u1").value(), second);
    const auto stamped = cell("SELECT update_timestamp FROM contact_info;", "update_timestamp");
    ASSERT_TRUE(stamped.has_value());
    // The stamp is text in UTC, written with the numeric offset and not with a "Z".
    EXPECT_TRUE(stamped->ends_with("+00:00")) << *stamped;
    EXPECT_EQ(cell("SELECT sync_timestamp FROM contact_info;", "sync_timestamp"), std::nullopt);
    // Empty fields are stored as texts, never as NULL.
    EXPECT_EQ(cell("SELECT middle_name FROM contact_info;", "middle_name"), "");
    // Two saves and one row: the second save found the stored row.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM contact_info;"), 1);
}

TEST_F(ContactInfoTable, each_user_reads_and_writes_only_the_own_row) {
    ASSERT_TRUE(save_contact_info(db(), sample("u1")).has_value());
    auto other = sample("u2");
    other.first_name = "Grace";
    ASSERT_TRUE(save_contact_info(db(), other).has_value());

    EXPECT_EQ(select_contact_info(db(), "u1").value()->first_name, "Ada");
    EXPECT_EQ(select_contact_info(db(), "u2").value()->first_name, "Grace");
    EXPECT_EQ(select_contact_info(db(), "u3").value(), std::nullopt);
}

TEST_F(ContactInfoTable, a_failing_write_is_reported_not_turned_into_an_update) {
    ASSERT_TRUE(save_contact_info(db(), sample("u1")).has_value());
    // The trigger stops updates but not inserts, so the row saved above stays and only the second
    // save fails. Its message must reach the caller, which tells this failure from one about the
    // taken key.
    ASSERT_TRUE(db().execute("CREATE TRIGGER no_writes BEFORE UPDATE ON contact_info BEGIN SELECT RAISE(ABORT, "
                             "'read only'); END;")
                    .has_value());
    auto changed = sample("u1");
    changed.city = "Boston";
    const auto saved = save_contact_info(db(), changed);
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().text().find("read only"), std::string::npos) << saved.error().text();
    EXPECT_EQ(select_contact_info(db(), "u1").value()->city, "New York");
}

}  // namespace
}  // namespace dot::orm::contact_info
