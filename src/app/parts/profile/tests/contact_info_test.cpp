/*
 * Exercises the contact information form against a test database, from typed input to stored
 * column. Each test works with a user of its own, puts any existing record in place, opens the
 * page, types and submits, then lets the pending work finish before comparing toast, fields and
 * table. The helpers that touch the page need open() or an emplace first, because the fixture
 * starts without one.
 */
#include "app/parts/profile/contact_info.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "app/parts/profile/tests/profile_page.hpp"

namespace app::parts::profile::contact_info {
namespace {

class ContactInfoPage : public ::testing::Test {
protected:
    // Replaces any page already open, so a second call acts as a new visit that has to load the
    // record again.
    ProfilePage& open() { return page.emplace(ContactInformationContent, user); }
    void type(const std::string& id, std::string value) { page->page.input(id, std::move(value)); }
    // Only submits; the work is left pending so that a test can look at the state in between.
    void save() { page->page.submit("contactForm"); }
    void settle_and_expect(const std::string& toast) {
        page->page.settle();
        EXPECT_EQ(page->toast().message, toast);
    }
    // Gives nullopt both for a missing row and for a NULL in it, so a test that expects NULL has
    // to show by another column that the row exists. The column name is joined into the text
    // because SQL parameters can stand only for values.
    std::optional<std::string> column(const std::string& name) const {
        const auto row =
            ProfilePage::db().fetch_optional("SELECT " + name + " AS v FROM contact_info WHERE user_id = ?;", {user});
        if (!row.value())
            return std::nullopt;
        return row.value()->get<std::optional<std::string>>("v").value();
    }
    std::string selected(const std::string& list) const { return ui::testing::chosen_value(page->page.element(list)); }

    std::string user = test_support::new_profile_user();
    // Empty at first, so that a test can insert rows before the page loads them.
    std::optional<ProfilePage> page;
};

// Covers both ways of writing: the first save creates the row and leaves update_timestamp NULL,
// the second changes that row and sets it.
TEST_F(ContactInfoPage, the_first_save_stores_the_phone_type_the_list_shows_and_a_later_save_rewrites_the_row) {
    open();
    EXPECT_EQ(page->page.property("firstName", "value"), "");
    // With no record yet the list already stands at "cell"; the test never picks it, yet the save
    // must store it.
    EXPECT_EQ(selected("phoneType"), "cell");
    EXPECT_EQ(selected("state"), "");

    for (const auto& [id, value] : {std::pair{"firstName", "Ada"},
                                    {"lastName", "Lovelace"},
                                    {"zip", "10001"},
                                    {"city", "New York"},
                                    {"phoneNumber", "555-0100"},
                                    {"email", "ada@example.com"}})
        type(id, value);
    save();
    // Checked before settling, while the save is still under way and its working toast is up.
    EXPECT_EQ(page->toast().kind, "text-bg-primary");
    settle_and_expect("Contact Information succesfully save");
    EXPECT_EQ(column("phone_type"), "cell");
    // A text field left alone is stored as an empty string, not as NULL; the phone type above
    // proves that the row is there.
    EXPECT_EQ(column("middle_name"), "");
    EXPECT_EQ(column("update_timestamp"), std::nullopt);

    page->page.change("state", "TX");
    page->page.change("country", "None");
    save();
    settle_and_expect("Contact Information succesfully save");
    EXPECT_EQ(column("state"), "TX");
    // The option value "None" is stored as that text.
    EXPECT_EQ(column("country"), "None");
    ASSERT_TRUE(column("update_timestamp").has_value());
    EXPECT_TRUE(column("update_timestamp")->ends_with("+00:00"));

    // The next visit shows the stored record.
    open();
    EXPECT_EQ(page->page.property("city", "value"), "New York");
    EXPECT_EQ(selected("state"), "TX");
}

TEST_F(ContactInfoPage, a_failed_save_says_so_and_keeps_the_input) {
    ASSERT_TRUE(ProfilePage::db()
                    .execute("INSERT INTO contact_info (user_id, first_name, last_names, postal_code, city, state, "
                             "phone_type, phone_number, email) VALUES (?, 'Ada', 'L', '1', 'Paris', 'XX', 'home', "
                             "'1', 'a@b.c');",
                             {user})
                    .has_value());
    // Makes each update of this row fail while the load can still read it. The condition on
    // user_id leaves other users' rows writable, and the id is joined in because SQLite allows no
    // bound parameters inside a trigger.
    ASSERT_TRUE(ProfilePage::db()
                    .execute("CREATE TRIGGER read_only BEFORE UPDATE ON contact_info WHEN OLD.user_id = '" + user +
                             "' BEGIN SELECT RAISE(ABORT, 'read only'); END;")
                    .has_value());
    open();
    EXPECT_EQ(selected("state"), "");  // a stored code the list does not have marks no option
    EXPECT_EQ(selected("phoneType"), "home");
    type("city", "Lyon");
    save();
    settle_and_expect("Could not save Contact Information");
    EXPECT_EQ(page->toast().kind, "text-bg-danger");
    // The form keeps "Lyon" although the table still has "Paris", so the user can try again
    // without retyping.
    EXPECT_EQ(page->page.property("city", "value"), "Lyon");
    EXPECT_EQ(column("city"), "Paris");
}

// The record is keyed by its user: a form typed into before the load answered must not save blanks over the
// stored fields it did not show yet.
TEST_F(ContactInfoPage, a_field_typed_before_the_load_answers_keeps_the_other_stored_fields) {
    // Runs the same typing with the save pressed before the load has answered and after it; both
    // must end with the same row.
    for (const bool save_before_load : {false, true}) {
        SCOPED_TRACE(save_before_load ? "saved before the load" : "saved after it");
        // A new user for each pass, so the second does not start from the row the first one saved.
        user = test_support::new_profile_user();
        ASSERT_TRUE(ProfilePage::db()
                        .execute("INSERT INTO contact_info (user_id, first_name, middle_name, last_names, street, "
                                 "postal_code, city, state, region, phone_type, phone_number, email) VALUES (?, "
                                 "'Ada', 'B', 'L', 'Main St', '1', 'Paris', 'TX', 'North', 'home', '1', 'a@b.c');",
                                 {user})
                        .has_value());
        // Opens the page with its load still unanswered, so the typing below meets a form that has
        // not shown the stored record.
        page.emplace(ContactInformationContent, user, FirstLoad::Running);
        type("city", "Lyon");
        if (save_before_load)
            save();
        page->page.settle();
        EXPECT_EQ(page->page.property("city", "value"), "Lyon");
        EXPECT_EQ(page->page.property("middleName", "value"), "B");
        EXPECT_EQ(page->page.property("street", "value"), "Main St");
        if (!save_before_load)
            save();
        // In the pass that saved early nothing new is submitted here, and the toast checked is the
        // one from that earlier save.
        settle_and_expect("Contact Information succesfully save");
        // Only the city was typed; the other three must still hold the inserted values rather than
        // blanks.
        for (const auto& [name, value] :
             {std::pair{"city", "Lyon"}, {"middle_name", "B"}, {"street", "Main St"}, {"region", "North"}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(column(name), value);
        }
    }
}

}  // namespace
}  // namespace app::parts::profile::contact_info
