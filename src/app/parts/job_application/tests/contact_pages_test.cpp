#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/contact_list_page.hpp"
#include "app/parts/job_application/contact_page.hpp"
#include "job_search_database.hpp"
#include "operations/contacts_op.hpp"
#include "page_driver.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

using app::common::shared::Route;
using app::common::shared::UIState;
using testing::attr_of;
using testing::DomNode;
using testing::PageDriver;
using testing::text_of;
namespace route = app::common::shared::route;

ui::Node render(const Route& at, int depth) {
    if (depth == 0)
        return ui::outlet();
    if (depth > 1)
        return {};
    if (std::holds_alternative<route::ContactsListHomeContainer>(at))
        return ui::component(ContactListContent);
    if (const auto* edit = std::get_if<route::ContactEditHomeContainer>(&at))
        return ui::component(AddEditContactContent, AddEditContactProps{edit->contact_id});
    return ui::component(AddEditContactContent, AddEditContactProps{});
}

ui::Node root() {
    return ui::router(
        ui::RouterConfig<Route>{app::common::shared::parse_route, app::common::shared::route_to_path, render});
}

UIState signed_in(std::string user_id) {
    UIState state;
    state.app_name = "zelvora-desktop-free";
    state.user_id = std::move(user_id);
    return state;
}

std::string store(std::string user_id, std::string name, std::string company = {}, std::string title = {},
                  std::string email = {}, std::string phone = {}) {
    auto contact = operations::contacts_op::new_contact(user_id);
    contact.contact_name = std::move(name);
    contact.contact_company = std::move(company);
    contact.contact_title = std::move(title);
    contact.contact_email = std::move(email);
    contact.contact_phone = std::move(phone);
    EXPECT_TRUE(operations::contacts_op::save_contact(contact, user_id).has_value());
    return contact.contact_id;
}

// The list page: its search box, five filters and the rows, each cell's text.
struct ListPage {
    PageDriver& driver;

    const DomNode* search() const {
        return driver.all([](const DomNode& n) { return attr_of(n, "placeholder") == "Start typing to search ..."; })
            .at(0);
    }
    void type(std::string text) const { driver.fire(search(), "input", std::move(text)); }
    std::vector<std::vector<std::string>> rows() const {
        std::vector<std::vector<std::string>> shown;
        for (const DomNode* body : driver.all("tbody"))
            for (const DomNode* row : body->children) {
                if (row->tag != "tr")
                    continue;
                std::vector<std::string> cells;
                for (const DomNode* cell : row->children)
                    if (cell->tag == "td")
                        cells.push_back(text_of(*cell));
                shown.push_back(cells);
            }
        return shown;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (const auto& row : rows())
            shown.push_back(row.at(1));
        return shown;
    }
    bool shows(std::size_t count) const {
        return driver.run_until([&] { return rows().size() == count; });
    }
    bool shows(const std::vector<std::string>& expected) const {
        return driver.run_until([&] { return names() == expected; });
    }
};

// The form page: its five inputs in order (name, company, title, phone, e-mail) and its toast.
struct FormPage {
    PageDriver& driver;

    std::vector<const DomNode*> inputs() const {
        return driver.all([](const DomNode& n) {
            return n.tag == "input" && n.parent && n.parent->parent &&
                   attr_of(*n.parent->parent, "id") == "ContactForm";
        });
    }
    std::vector<std::string> values() const {
        std::vector<std::string> shown;
        for (const DomNode* input : inputs())
            shown.push_back(input->props.contains("value") ? input->props.at("value") : "");
        return shown;
    }
    void fill(const std::vector<std::string>& values) const {
        for (std::size_t i = 0; i < values.size(); ++i)
            driver.fire(inputs().at(i), "change", values[i]);
    }
    void submit() const { driver.fire(driver.by_id("ContactForm"), "submit"); }
    std::string toast() const {
        const auto bodies = driver.all([](const DomNode& n) { return attr_of(n, "class") == "toast-body"; });
        return bodies.empty() ? "" : text_of(*bodies.front());
    }
    std::string toast_after_save() const {
        driver.run_until([&] { return toast().starts_with("Contacts") || toast().starts_with("Error"); });
        return toast();
    }
};

std::size_t stored_contacts(const std::string& where) {
    return test_support::job_search_database().fetch_all("SELECT 1 FROM contact WHERE " + where + ";").value().size();
}

TEST(ContactList, search_runs_for_a_text_and_keeps_the_rows_for_a_blank_one) {
    test_support::job_search_database();
    store("u1", "Ann Archer", "Zeta Labs", "Recruiter", "ann@zeta.io", "555-0101");
    store("u1", "Bob", "500 Inc");
    store("u1", "abc");
    store("u1", "a-c");
    store("u2", "Ann Other", "Zeta Labs");

    PageDriver driver(root, "/usr/contact_list", signed_in("u1"));
    const ListPage list{driver};
    driver.settle();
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
        EXPECT_TRUE(list.shows(c.names)) << ::testing::PrintToString(list.names());
    }

    list.type("an");
    ASSERT_TRUE(list.shows(1));
    EXPECT_EQ(list.rows().front(),
              (std::vector<std::string>{"Edit", "Ann Archer", "Zeta Labs", "Recruiter", "ann@zeta.io", "555-0101"}));
    // A query would now find nothing: blanks run none and the rows stay.
    ASSERT_TRUE(test_support::job_search_database().execute("DELETE FROM contact;").has_value());
    for (const char* blank : {"", "   ", "\t\u00a0"}) {
        list.type(blank);
        driver.settle();
        EXPECT_EQ(list.names(), std::vector<std::string>{"Ann Archer"});
    }
}

TEST(ContactList, column_filters_narrow_the_loaded_rows) {
    test_support::job_search_database();
    store("u1", "Ann Archer", "Zeta Labs", "Recruiter", "ann@zeta.io", "555-0101");
    store("u1", "Andy Banner", "Acme ", "Hiring Manager", "andy@acme.io", "555-0102");
    store("u1", "\xC3\x89mile Zola", "Zenith", "Engineer", "emile@zenith.io", "555-0103");

    PageDriver driver(root, "/usr/contact_list", signed_in("u1"));
    const ListPage list{driver};
    list.type("e");
    ASSERT_TRUE(list.shows(3));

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
        driver.fire(driver.by_id(c.filter_id), "input", c.typed);
        EXPECT_EQ(list.names(), c.names);
        driver.fire(driver.by_id(c.filter_id), "input", "");
        EXPECT_EQ(list.rows().size(), 3U);
    }
    // Filters add up.
    driver.fire(driver.by_id("searchName"), "input", "an");
    driver.fire(driver.by_id("searchCompany"), "input", "zeta");
    EXPECT_EQ(list.names(), std::vector<std::string>{"Ann Archer"});
}

TEST(ContactForm, add_then_edit_from_the_list) {
    test_support::job_search_database();
    PageDriver driver(root, "/usr/contact/", signed_in("u1"));
    const FormPage form{driver};
    ASSERT_EQ(form.inputs().size(), 5U);

    form.fill({" Ann ", "Zeta Labs", "Recruiter", "555-0101", "ann@zeta.io"});
    form.submit();
    EXPECT_EQ(form.toast_after_save(), "Contacts successfuly saved 1");
    EXPECT_EQ(form.values(), std::vector<std::string>(5, ""));
    EXPECT_EQ(stored_contacts("user_id = 'u1' AND contact_name = ' Ann ' AND contact_phone = '555-0101'"), 1U);

    // The next save is another new contact.
    form.fill({"Bea"});
    form.submit();
    ASSERT_TRUE(driver.run_until([&] { return stored_contacts("contact_name = 'Bea'") == 1; }));
    EXPECT_EQ(stored_contacts("user_id = 'u1'"), 2U);

    PageDriver list_driver(root, "/usr/contact_list", signed_in("u1"));
    const ListPage list{list_driver};
    list.type("ann");
    ASSERT_TRUE(list.shows(1));
    list_driver.fire(list_driver.all("a").at(0), "click");
    const FormPage edit{list_driver};
    ASSERT_TRUE(list_driver.run_until([&] { return !edit.inputs().empty() && edit.values().at(0) == " Ann "; }));
    EXPECT_EQ(edit.values(), (std::vector<std::string>{" Ann ", "Zeta Labs", "Recruiter", "555-0101", "ann@zeta.io"}));

    edit.fill({" Ann ", "Zeta Labs", "Head of Talent"});
    edit.submit();
    EXPECT_EQ(edit.toast_after_save(), "Contacts successfuly saved 1");
    EXPECT_EQ(edit.values(), std::vector<std::string>(5, ""));
    EXPECT_EQ(stored_contacts("contact_title = 'Head of Talent' AND update_timestamp IS NOT NULL"), 1U);
    EXPECT_EQ(stored_contacts("user_id = 'u1'"), 2U);
}

TEST(ContactForm, an_unknown_or_blank_id_leaves_the_form_empty) {
    test_support::job_search_database();
    store("u1", "Ann");
    for (const char* path : {"/usr/contact/unknown", "/usr/contact/%20%20"}) {
        SCOPED_TRACE(path);
        PageDriver driver(root, path, signed_in("u1"));
        const FormPage form{driver};
        driver.settle();
        EXPECT_EQ(form.values(), std::vector<std::string>(5, ""));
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
        {"insert fails", "u1", "disk is full"},
        {"no signed-in user", "", "no user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDriver driver(root, "/usr/contact/", signed_in(c.user_id));
        const FormPage form{driver};
        const std::vector<std::string> typed{"Ann", "Zeta Labs", "Recruiter", "555-0101", "ann@zeta.io"};
        form.fill(typed);
        form.submit();
        const std::string shown = form.toast_after_save();
        EXPECT_TRUE(shown.starts_with("Error saving Contact. Error: ")) << shown;
        EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
        EXPECT_EQ(form.values(), typed);
        EXPECT_EQ(stored_contacts("1"), 0U);

        // Any key in the form closes the error toast.
        driver.fire(driver.by_id("ContactForm")->parent, "keydown");
        EXPECT_EQ(form.toast(), "");
    }
}

TEST(ContactForm, a_name_like_markup_stays_text) {
    test_support::job_search_database();
    const std::string name = "<img src=x onerror=alert(1)>";
    PageDriver driver(root, "/usr/contact/", signed_in("u1"));
    const FormPage form{driver};
    form.fill({name});
    form.submit();
    EXPECT_EQ(form.toast_after_save(), "Contacts successfuly saved 1");

    PageDriver list_driver(root, "/usr/contact_list", signed_in("u1"));
    const ListPage list{list_driver};
    list.type("img");
    ASSERT_TRUE(list.shows(1));
    const DomNode* cell = list_driver.all("td").at(1);
    ASSERT_EQ(cell->children.size(), 1U);
    EXPECT_TRUE(cell->children.front()->tag.empty());
    EXPECT_EQ(cell->children.front()->text, name);
    EXPECT_TRUE(list_driver.all("img").empty());
}

}  // namespace
}  // namespace app::parts::job_application
