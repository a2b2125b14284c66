#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app_databases.hpp"
#include "operations/contacts_op.hpp"
#include "routed_page.hpp"
#include "seed_sql.hpp"
#include "shown_toast.hpp"
#include "ui/html.hpp"

namespace app::parts::job_application {
namespace {

using ui::testing::attribute_of;
using ui::testing::by_attribute;
using ui::testing::by_tag;
using ui::testing::DomNode;
using ui::testing::PageHarness;

std::string store(std::string user_id, std::string name, std::string company = {}, std::string title = {},
                  std::string email = {}, std::string phone = {}) {
    auto contact = operations::new_contact(user_id);
    contact.contact_name = std::move(name);
    contact.contact_company = std::move(company);
    contact.contact_title = std::move(title);
    contact.contact_email = std::move(email);
    contact.contact_phone = std::move(phone);
    EXPECT_TRUE(operations::save_contact(contact, user_id).has_value());
    return contact.contact_id;
}

// A page under the router of this folder's pages, opened at `path` by a signed-in user, its first loads done.
constexpr auto open = testing::open_routed<testing::page_outlets>;

// The list page: its search box, five filters and the rows, each cell's text.
struct ListPage {
    PageHarness& page;

    const DomNode& search_box() const { return page.first(by_attribute("placeholder", "Start typing to search ...")); }
    void type(std::string text) const {
        page.input(search_box(), std::move(text));
        page.settle();
    }
    void filter(const std::string& id, std::string text) const { page.input(id, std::move(text)); }
    std::vector<std::vector<std::string>> rows() const { return page.table(); }
    // The page reports the list scrolled `top` px into a viewport 600 px tall, its rows 41 px each.
    void scroll(long top, std::size_t count) const {
        page.fire(page.first(by_tag("tbody")), "viewport", std::to_string(top) + " 600 " + std::to_string(count * 41));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (const auto& row : rows())
            shown.push_back(row.at(1));
        return shown;
    }
    // The last name shown with the screen scrolled to the end of a list of `count` rows.
    std::string last_name(std::size_t count) const {
        scroll(static_cast<long>(count) * 41, count);
        page.dispatcher().run_all();
        return names().back();
    }
};

// The contacts "Person 001" to "Person <count>" of `user`, with the ids `id_prefix` 1 on and the company the SQL
// expression `company` of their number i gives.
void store_people(const std::string& id_prefix, const std::string& user, int count, const std::string& company) {
    ASSERT_TRUE(test_support::job_search_database()
                    .execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::to_string(count) +
                             ") INSERT INTO contact (contact_id, user_id, contact_name, contact_company) SELECT '" +
                             id_prefix + "' || i, '" + user + "', printf('Person %03d', i), " + company + " FROM n;")
                    .has_value());
}

// The form page: its five inputs in order (name, company, title, phone, e-mail) and its toast.
struct FormPage {
    PageHarness& page;

    std::vector<const DomNode*> inputs() const {
        return page.all([](const DomNode& n) {
            return n.tag == "input" && n.parent && n.parent->parent &&
                   attribute_of(*n.parent->parent, "id") == "ContactForm";
        });
    }
    std::vector<std::string> values() const {
        std::vector<std::string> shown;
        for (const DomNode* input : inputs())
            shown.push_back(ui::testing::property_of(*input, "value"));
        return shown;
    }
    void fill(const std::vector<std::string>& values) const {
        for (std::size_t i = 0; i < values.size(); ++i)
            page.input(*inputs().at(i), values[i]);
    }
    std::string save() const {
        page.submit("ContactForm");
        page.settle();
        return toast();
    }
    std::string toast() const { return test_support::shown_toast(page).message; }
};

std::size_t stored_contacts(const std::string& where) {
    return test_support::job_search_database().fetch_all("SELECT 1 FROM contact WHERE " + where + ";").value().size();
}

TEST(ContactList, search_runs_for_a_text_and_keeps_the_rows_for_a_blank_one) {
    test_support::job_search_database();
    store("search-u1", "Ann Archer", "Zeta Labs", "Recruiter", "ann@zeta.io", "555-0101");
    store("search-u1", "Bob", "500 Inc");
    store("search-u1", "abc");
    store("search-u1", "a-c");
    store("search-u2", "Ann Other", "Zeta Labs");

    auto page = open("/usr/contact_list", "search-u1");
    const ListPage list{*page};
    EXPECT_TRUE(list.rows().empty());

    struct Case {
        const char* typed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"  ann ", {"Ann Archer"}},
        {"a_c", {"Ann Archer", "a-c", "abc"}},
        {"50%", {"Bob"}},
        {"zeta.IO", {"Ann Archer"}},
        {"555", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        list.type(c.typed);
        EXPECT_EQ(list.names(), c.names);
    }

    list.type("an");
    ASSERT_EQ(list.rows().size(), 1U);
    EXPECT_EQ(list.rows().front(),
              (std::vector<std::string>{"Edit", "Ann Archer", "Zeta Labs", "Recruiter", "ann@zeta.io", "555-0101"}));
    // A query would now find nothing: blanks run none and the rows stay.
    ASSERT_TRUE(
        test_support::job_search_database().execute("DELETE FROM contact WHERE user_id = 'search-u1';").has_value());
    for (const char* blank : {"", "   ", "\t\u00a0"}) {
        list.type(blank);
        EXPECT_EQ(list.names(), std::vector<std::string>{"Ann Archer"});
    }
}

TEST(ContactList, column_filters_narrow_the_loaded_rows) {
    test_support::job_search_database();
    store("filter-u1", "Ann Archer", "Zeta Labs", "Recruiter", "ann@zeta.io", "555-0101");
    store("filter-u1", "Andy Banner", "Acme ", "Hiring Manager", "andy@acme.io", "555-0102");
    store("filter-u1", "\xC3\x89mile Zola", "Zenith", "Engineer", "emile@zenith.io", "555-0103");

    auto page = open("/usr/contact_list", "filter-u1");
    const ListPage list{*page};
    list.type("e");
    ASSERT_EQ(list.rows().size(), 3U);

    struct Case {
        const char* filter_id;
        const char* typed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"searchName", "ANN", {"Andy Banner", "Ann Archer"}},
        {"searchName", "\xC3\xA9MILE", {"\xC3\x89mile Zola"}},  // é finds É
        {"searchCompany", "acme ", {"Andy Banner"}},            // the trailing blank counts
        {"searchCompany", "z", {"Ann Archer", "\xC3\x89mile Zola"}},
        {"searchTitle", "engin", {"\xC3\x89mile Zola"}},
        {"searchEmail", "ZETA", {"Ann Archer"}},
        {"searchPhone", "0102", {"Andy Banner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter_id) + " " + c.typed);
        list.filter(c.filter_id, c.typed);
        EXPECT_EQ(list.names(), c.names);
        EXPECT_EQ(page->property(c.filter_id, "value"), c.typed);
        list.filter(c.filter_id, "");
        EXPECT_EQ(list.rows().size(), 3U);
    }
    // Filters add up, and they never query.
    list.filter("searchName", "an");
    list.filter("searchCompany", "zeta");
    EXPECT_EQ(page->workers().pending(), 0U);
    EXPECT_EQ(list.names(), std::vector<std::string>{"Ann Archer"});
}

TEST(ContactList, a_long_list_holds_the_rows_near_the_screen_and_scrolling_reaches_every_one) {
    ASSERT_NO_FATAL_FAILURE(store_people("w", "window-u1", 500, "IIF(i % 100 = 0, 'Rare', '')"));
    auto page = open("/usr/contact_list", "window-u1");
    const ListPage list{*page};
    list.type("person");

    std::set<std::string> seen;
    for (long top = 0; top <= 500 * 41; top += 600) {
        list.scroll(top, 500);
        const auto names = list.names();
        EXPECT_LT(names.size(), 60U) << "at " << top;
        seen.insert(names.begin(), names.end());
    }
    EXPECT_EQ(seen.size(), 500U);
    EXPECT_TRUE(seen.contains("Person 500"));

    // Scrolled to the end, a search that finds five rows shows all five.
    list.type("rare");
    const auto names = list.names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Person 100", "Person 200", "Person 300", "Person 400", "Person 500"}));
}

TEST(ContactList, a_search_shows_its_first_rows_while_the_rest_are_read) {
    ASSERT_NO_FATAL_FAILURE(store_people("f", "first-u1", 300, "IIF(i <= 5, 'Few', '')"));
    auto page = open("/usr/contact_list", "first-u1");
    const ListPage list{*page};

    // The first read: the list's first hundred rows, shown while the whole list is read.
    page->input(list.search_box(), "person");
    ASSERT_EQ(page->workers().pending(), 1U);
    page->workers().run_oldest();
    page->dispatcher().run_all();
    EXPECT_EQ(list.names().front(), "Person 001");
    EXPECT_EQ(list.last_name(100), "Person 100");
    ASSERT_EQ(page->workers().pending(), 1U) << "the whole list is read next";
    page->settle();
    EXPECT_EQ(list.last_name(300), "Person 300");

    // A search that the first read finds whole reads nothing more.
    page->input(list.search_box(), "few");
    page->workers().run_oldest();
    page->dispatcher().run_all();
    EXPECT_EQ(page->workers().pending(), 0U);
    EXPECT_EQ(list.names(),
              (std::vector<std::string>{"Person 001", "Person 002", "Person 003", "Person 004", "Person 005"}));
}

// A newer search typed while an older one's whole list is read: the older list never shows, whichever read the
// database answers first.
TEST(ContactList, a_search_typed_while_the_whole_list_is_read_shows_only_its_own_rows) {
    ASSERT_NO_FATAL_FAILURE(store_people("n", "newer-u1", 300, "IIF(i <= 2, 'Few', '')"));
    for (const bool stale_answers_first : {true, false}) {
        SCOPED_TRACE(stale_answers_first ? "the stale read answers first" : "the newer read answers first");
        auto page = open("/usr/contact_list", "newer-u1");
        const ListPage list{*page};
        const DomNode& search = list.search_box();
        page->input(search, "person");
        page->workers().run_oldest();  // its first screen
        page->dispatcher().run_all();
        ASSERT_EQ(page->workers().pending(), 1U) << "the whole list of \"person\" is being read";

        page->input(search, "few");
        if (stale_answers_first)
            page->workers().run_oldest();
        else
            page->workers().run_newest();
        page->dispatcher().run_all();
        page->settle();
        EXPECT_EQ(list.names(), (std::vector<std::string>{"Person 001", "Person 002"}));
    }
}

// The first hundred rows stand for the whole list only while the rest are read, and the list says so: clearing
// the box then reads the rest, and a read of the rest that fails leaves the list saying that it is cut short.
TEST(ContactList, the_first_rows_are_never_shown_as_the_whole_list) {
    ASSERT_NO_FATAL_FAILURE(store_people("cut", "cut-u1", 300, "NULL"));
    auto page = open("/usr/contact_list", "cut-u1");
    const ListPage list{*page};
    const DomNode& search = list.search_box();
    const auto note = [&] { return page->has("list-note") ? page->text("list-note") : std::string(); };
    const auto show_first_rows = [&](std::string text) {
        page->input(search, std::move(text));
        page->workers().run_oldest();
        page->dispatcher().run_all();
        ASSERT_EQ(page->workers().pending(), 1U) << "the whole list is being read";
        EXPECT_EQ(list.last_name(100), "Person 100");
        EXPECT_EQ(note(), "The first 100 rows are shown while the rest are read.");
    };

    // 1. The box cleared while the whole list is read: the rows shown stay, and so the rest of them is read.
    ASSERT_NO_FATAL_FAILURE(show_first_rows("person"));
    page->input(search, "");
    page->settle();
    EXPECT_EQ(list.last_name(300), "Person 300");
    EXPECT_EQ(note(), "");

    // 2. The read of the rest fails: the list says that it is cut short, and the toast says why.
    ASSERT_NO_FATAL_FAILURE(show_first_rows("pers"));
    test_support::run_sql("ALTER TABLE contact RENAME TO contact_away;");
    page->settle();
    test_support::run_sql("ALTER TABLE contact_away RENAME TO contact;");
    EXPECT_EQ(list.last_name(100), "Person 100");
    EXPECT_EQ(note(), "Only the first 100 rows are shown: the rest could not be read.");
    EXPECT_EQ(test_support::shown_toast(*page).kind, "text-bg-warning");
    EXPECT_THAT(test_support::shown_toast(*page).message, ::testing::HasSubstr("no such table: contact"));

    // Clearing the box then reads the rest again, and the failure is over.
    page->input(search, "");
    page->settle();
    EXPECT_EQ(list.last_name(300), "Person 300");
    EXPECT_EQ(note(), "");
    EXPECT_EQ(test_support::shown_toast(*page), test_support::ShownToast{});
}

TEST(ContactForm, add_then_edit_from_the_list) {
    test_support::job_search_database();
    auto page = open("/usr/contact/", "edit-u1");
    const FormPage form{*page};
    ASSERT_EQ(form.inputs().size(), 5U);

    form.fill({" Ann ", "Zeta Labs", "Recruiter", "555-0101", "ann@zeta.io"});
    EXPECT_EQ(form.save(), "Contacts successfuly saved 1");
    EXPECT_EQ(form.values(), std::vector<std::string>(5, ""));
    EXPECT_EQ(stored_contacts("user_id = 'edit-u1' AND contact_name = ' Ann ' AND contact_phone = '555-0101'"), 1U);

    // The next save is another new contact.
    form.fill({"Bea"});
    EXPECT_EQ(form.save(), "Contacts successfuly saved 1");
    EXPECT_EQ(stored_contacts("user_id = 'edit-u1'"), 2U);

    auto list_page = open("/usr/contact_list", "edit-u1");
    const ListPage list{*list_page};
    list.type("ann");
    ASSERT_EQ(list.rows().size(), 1U);
    list_page->click(list_page->first(by_tag("a")));
    list_page->settle();
    const FormPage edit{*list_page};
    EXPECT_EQ(edit.values(), (std::vector<std::string>{" Ann ", "Zeta Labs", "Recruiter", "555-0101", "ann@zeta.io"}));

    edit.fill({" Ann ", "Zeta Labs", "Head of Talent"});
    EXPECT_EQ(edit.save(), "Contacts successfuly saved 1");
    EXPECT_EQ(edit.values(), std::vector<std::string>(5, ""));
    EXPECT_EQ(
        stored_contacts("user_id = 'edit-u1' AND contact_title = 'Head of Talent' AND update_timestamp IS NOT NULL"),
        1U);
    EXPECT_EQ(stored_contacts("user_id = 'edit-u1'"), 2U);
}

TEST(ContactForm, an_unknown_or_blank_id_leaves_the_form_empty) {
    test_support::job_search_database();
    for (const char* path : {"/usr/contact/unknown", "/usr/contact/%20%20"}) {
        SCOPED_TRACE(path);
        auto page = open(path, "unknown-u1");
        const FormPage form{*page};
        EXPECT_EQ(form.values(), std::vector<std::string>(5, ""));
        EXPECT_EQ(form.toast(), "");
    }
}

TEST(ContactForm, failed_save_keeps_what_was_typed) {
    test_support::job_search_database();
    // Stands for a full disk or an I/O error: the INSERT fails on something other than the contact's key.
    ASSERT_TRUE(test_support::job_search_database()
                    .execute("CREATE TRIGGER no_room BEFORE INSERT ON contact BEGIN SELECT RAISE(ABORT, 'disk is "
                             "full'); END;")
                    .has_value());

    struct Case {
        const char* name;
        const char* user_id;
        const char* error;
    };
    const Case cases[] = {
        {"insert fails", "fail-u1", "disk is full"},
        {"no signed-in user", "", "no user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open("/usr/contact/", c.user_id);
        const FormPage form{*page};
        const std::vector<std::string> typed{"Ann", "Zeta Labs", "Recruiter", "555-0101", "ann@zeta.io"};
        form.fill(typed);
        const std::string shown = form.save();
        EXPECT_TRUE(shown.starts_with("Error saving Contact. Error: ")) << shown;
        EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
        EXPECT_EQ(form.values(), typed);
        EXPECT_EQ(stored_contacts("user_id IN ('fail-u1', '')"), 0U);

        // Any key in the form closes the error toast.
        page->keydown("ContactForm", "x");
        EXPECT_EQ(form.toast(), "");
    }
    ASSERT_TRUE(test_support::job_search_database().execute("DROP TRIGGER no_room;").has_value());
}

// Saves of one contact are written in the order pressed, whatever order the database answers in; the form resets
// only once it shows what was saved, and a correction typed meanwhile stays, tied to the stored contact.
TEST(ContactForm, saves_of_one_contact_are_ordered_and_a_correction_typed_meanwhile_stays) {
    test_support::job_search_database();
    for (const auto order : {ui::testing::WorkOrder::OldestFirst, ui::testing::WorkOrder::NewestFirst}) {
        const std::string user = order == ui::testing::WorkOrder::OldestFirst ? "order-u1" : "order-u2";
        SCOPED_TRACE(user);
        auto page = open("/usr/contact/", user);
        const FormPage form{*page};
        form.fill({"Ann Smith"});
        page->submit("ContactForm");
        form.fill({"Ann Smith-Jones"});
        page->submit("ContactForm");
        page->settle_in_order(order);
        EXPECT_EQ(form.toast(), "Contacts successfuly saved 1");
        EXPECT_EQ(stored_contacts("user_id = '" + user + "'"), 1U);
        EXPECT_EQ(stored_contacts("user_id = '" + user + "' AND contact_name = 'Ann Smith-Jones'"), 1U);
        EXPECT_EQ(form.values(), std::vector<std::string>(5, ""));
    }

    auto page = open("/usr/contact/", "order-u3");
    const FormPage form{*page};
    form.fill({"Ann Smith"});
    page->submit("ContactForm");
    form.fill({"Ann Smith-Jones"});
    page->settle();
    EXPECT_EQ(form.values()[0], "Ann Smith-Jones") << "typed while the save ran";
    EXPECT_EQ(form.save(), "Contacts successfuly saved 1");
    EXPECT_EQ(stored_contacts("user_id = 'order-u3'"), 1U);
    EXPECT_EQ(stored_contacts("user_id = 'order-u3' AND contact_name = 'Ann Smith-Jones'"), 1U);
    EXPECT_EQ(form.values(), std::vector<std::string>(5, ""));
}

// The save's answer resets the form before the page's next batch shows it: a correction typed meanwhile goes to the
// contact the page showed, which the form shows again with it, and the next save stores it there.
TEST(ContactForm, a_correction_typed_before_the_page_shows_the_blank_form_goes_to_the_contact_it_showed) {
    test_support::job_search_database();
    const std::string id = store("gap-u1", "Ann", "Acme", "", "", "111");
    auto page = open("/usr/contact/" + id, "gap-u1");
    const FormPage form{*page};
    page->input(*form.inputs().at(3), "222");
    page->submit("ContactForm");
    std::mt19937 random(1);
    ASSERT_TRUE(page->answer_one_unshown(random));
    ASSERT_EQ(form.values()[0], "Ann") << "the page still shows the contact saved";
    page->input(*form.inputs().at(3), "333");
    page->settle();
    EXPECT_EQ(form.values(), (std::vector<std::string>{"Ann", "Acme", "", "333", ""}));
    EXPECT_EQ(form.save(), "Contacts successfuly saved 1");
    EXPECT_EQ(stored_contacts("user_id = 'gap-u1' AND contact_id = '" + id + "' AND contact_phone = '333'"), 1U);
    EXPECT_EQ(stored_contacts("user_id = 'gap-u1'"), 1U) << "no contact without a name";
}

// The contact's UPDATE names its owner: another user's contact, opened by its id, stays as it was.
TEST(ContactForm, saving_a_contact_of_another_user_changes_nothing) {
    test_support::job_search_database();
    const std::string id = store("owner-u1", "Ann", "Acme");
    auto page = open("/usr/contact/" + id, "other-u1");
    const FormPage form{*page};
    ASSERT_EQ(form.values()[0], "Ann");
    page->input(*form.inputs().at(1), "Taken");
    form.save();
    EXPECT_EQ(stored_contacts("contact_id = '" + id +
                              "' AND user_id = 'owner-u1' AND contact_company = 'Acme' AND "
                              "update_timestamp IS NULL"),
              1U);
    EXPECT_EQ(stored_contacts("contact_company = 'Taken'"), 0U);
}

TEST(ContactForm, a_name_like_markup_stays_text) {
    test_support::job_search_database();
    const std::string name = "<img src=x onerror=alert(1)>";
    auto page = open("/usr/contact/", "markup-u1");
    const FormPage form{*page};
    form.fill({name});
    EXPECT_EQ(form.save(), "Contacts successfuly saved 1");

    auto list_page = open("/usr/contact_list", "markup-u1");
    const ListPage list{*list_page};
    list.type("img");
    ASSERT_EQ(list.rows().size(), 1U);
    const DomNode* cell = list_page->all(by_tag("td")).at(1);
    ASSERT_EQ(cell->children.size(), 1U);
    EXPECT_TRUE(cell->children.front()->tag.empty());
    EXPECT_EQ(cell->children.front()->text, name);
    EXPECT_TRUE(list_page->all(by_tag("img")).empty());
}

}  // namespace
}  // namespace app::parts::job_application
