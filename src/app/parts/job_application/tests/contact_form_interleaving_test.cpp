// The contact form under seeded random typing, saves, key presses, refused values, leaving for the contact list and
// coming back, while the database answers in a random order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/common/left_page_failures.hpp"
#include "app_databases.hpp"
#include "operations/contacts_op.hpp"
#include "routed_page.hpp"
#include "searched_list.hpp"
#include "shown_toast.hpp"
#include "ui/html.hpp"
#include "ui/testing/seeds.hpp"

namespace app::parts::job_application {
namespace {

using app::common::shared::Route;
using ui::testing::attribute_of;
using ui::testing::DomNode;
using ui::testing::draw;
namespace route = app::common::shared::route;

using Fields = std::vector<std::string>;  // name, company, title, phone, e-mail

// The contact pages under a layout with a link away (the contact list) and one to a blank form, and the toast of
// writes whose page was left.
ui::Node render(const Route& at, int depth) {
    using namespace ui::html;
    if (depth == 0)
        return div()(ui::link(Route{route::ContactsListHomeContainer{}}).id("away")("contacts"),
                     ui::link(Route{route::ContactAddHomeContainer{}}).id("new-contact")("new"), ui::outlet(),
                     ui::component(app::common::LeftPageFailures));
    if (depth > 1)
        return {};
    return testing::page_at(at);
}

const qm_dbutils::SQLiteAdapter& db() {
    return test_support::job_search_database();
}

std::vector<Fields> stored_contacts(const std::string& user) {
    std::vector<Fields> out;
    for (const auto& row : db().fetch_all("SELECT contact_name, contact_company, contact_title, contact_phone, "
                                          "contact_email FROM contact WHERE user_id = ? ORDER BY contact_name;",
                                          {user})
                               .value())
        out.push_back({row.get<std::string>("contact_name").value(), row.get<std::string>("contact_company").value(),
                       row.get<std::string>("contact_title").value(), row.get<std::string>("contact_phone").value(),
                       row.get<std::string>("contact_email").value()});
    return out;
}

// The user's contacts as the contact list shows them (its phone column taken before its e-mail, as in `Fields`),
// sorted.
std::vector<Fields> listed(const std::string& user) {
    auto contacts = stored_contacts(user);
    std::sort(contacts.begin(), contacts.end());
    return contacts;
}

class ContactFormInterleaving : public ::testing::Test {
protected:
    void SetUp() override { db(); }
    void interleave(std::uint32_t seed);

    std::vector<const DomNode*> inputs() const {
        return page->all([](const DomNode& n) {
            return n.tag == "input" && n.parent && n.parent->parent &&
                   attribute_of(*n.parent->parent, "id") == "ContactForm";
        });
    }
    Fields shown() const {
        Fields values;
        for (const DomNode* input : inputs())
            values.push_back(ui::testing::property_of(*input, "value"));
        return values;
    }
    bool blank() const { return shown() == Fields(5, ""); }
    test_support::ShownToast toast() const { return test_support::shown_toast(*page); }
    void dismiss_toasts() {
        for (int shown = 0; shown < 2 && !page->all(ui::testing::by_class("btn-close")).empty(); ++shown)
            page->click(*page->all(ui::testing::by_class("btn-close")).front());
    }

    std::unique_ptr<ui::testing::PageHarness> page;
};

// One seeded run: a stored contact opened for editing (even seeds before its load has answered), or a blank form.
// Every text typed is new, so a stored contact tells which save wrote it.
void ContactFormInterleaving::interleave(std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::string user = "cf-" + std::to_string(seed);
    int written = 0;
    const auto new_text = [&] { return "text " + std::to_string(++written); };
    for (const char* what : {"INSERT", "UPDATE"})
        ASSERT_TRUE(db().execute(std::string("CREATE TRIGGER refuse_") + what + "_" + std::to_string(seed) +
                                 " BEFORE " + what + " ON contact WHEN NEW.user_id = '" + user +
                                 "' AND NEW.contact_name LIKE 'refused%' BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                        .has_value());
    auto contact = operations::new_contact(user);
    contact.contact_name = new_text();
    ASSERT_TRUE(operations::save_contact(contact, user).has_value());
    const std::string path = seed % 3 == 0 ? "/usr/contact/" : "/usr/contact/" + contact.contact_id;
    page = std::make_unique<ui::testing::PageHarness>(testing::routed_root<render>,
                                                      ui::testing::HarnessOptions{.initial_path = path});
    page->runtime().provide_root_context(testing::signed_in(user));
    page->connect();
    if (seed % 2 == 1)
        page->settle();

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A text typed after the newest save was pressed: the form must still show it once all has settled.
        bool typed_since_save = false;
        for (std::size_t step = draw(random, 8) + 1; step > 0; --step) {
            switch (draw(random, 7)) {
                case 0:
                case 1:
                    page->input(*inputs().at(draw(random, 5)), new_text());
                    typed_since_save = true;
                    break;
                case 2:
                    // The browser's check: no submit without a name.
                    if (!shown()[0].empty()) {
                        page->submit("ContactForm");
                        typed_since_save = false;
                    }
                    break;
                case 3:
                    page->keydown("ContactForm", "a");
                    break;
                case 4:
                    if (draw(random, 3) == 0) {
                        page->input(*inputs().at(0), "refused " + new_text());
                        typed_since_save = true;
                    }
                    break;
                case 5:
                    // Another page and back to a blank form: what was pressed runs to its end.
                    if (draw(random, 2) == 0) {
                        // A save, then the contact list searched at once for every contact (each name stored is
                        // "text N"): it shows them as the saves pressed stored them.
                        SCOPED_TRACE("contact list");
                        if (!shown()[0].empty())
                            page->submit("ContactForm");
                        page->click("away");
                        const auto rows = testing::searched_rows(*page, random, "text", {1, 2, 3, 5, 4});
                        EXPECT_EQ(rows, listed(user));
                        testing::expect_no_toast_but(*page, "Error saving Contact");
                    } else {
                        page->click("away");
                        page->run_some_at_random(random);
                    }
                    page->click("new-contact");
                    typed_since_save = false;
                    break;
                default:
                    page->run_some_at_random(random);
            }
        }
        page->settle_at_random(random);
        EXPECT_NE(toast().message, test_support::kWorkingToast);
        if (typed_since_save) {
            EXPECT_FALSE(blank()) << "a text typed after the last save is kept";
        }

        // A save of what the form shows stores exactly that, and the form then starts a new contact.
        if (shown()[0].starts_with("refused"))
            page->input(*inputs().at(0), new_text());
        if (shown()[0].empty())
            page->input(*inputs().at(0), new_text());
        dismiss_toasts();
        const Fields saved = shown();
        page->submit("ContactForm");
        page->settle_at_random(random);
        EXPECT_EQ(toast().message, "Contacts successfuly saved 1");
        const auto contacts = stored_contacts(user);
        EXPECT_EQ(std::count(contacts.begin(), contacts.end(), saved), 1) << ::testing::PrintToString(contacts);
        EXPECT_TRUE(blank()) << ::testing::PrintToString(shown());
        for (const auto& stored : contacts)
            EXPECT_FALSE(stored[0].starts_with("refused"));
        if (HasFailure())
            return;
    }
}

TEST_F(ContactFormInterleaving, random_typing_and_saves_with_answers_in_any_order_end_as_the_form_showed) {
    ui::testing::run_seeds(1, 100, [&](std::uint32_t seed) { interleave(seed); });
}

// A search typed on the list while the save pressed before leaving the form waits on the database reads after it,
// and a search typed anew meanwhile takes the stale one's place in the line: the list shows the saved contact even
// when the database would answer the newest read first, and the turn is free again for the next save.
TEST_F(ContactFormInterleaving, a_search_typed_while_a_save_waits_reads_after_it) {
    const std::string user = "cf-waiting";
    page = std::make_unique<ui::testing::PageHarness>(testing::routed_root<render>,
                                                      ui::testing::HarnessOptions{.initial_path = "/usr/contact/"});
    page->runtime().provide_root_context(testing::signed_in(user));
    page->connect();
    page->settle();
    page->input(*inputs().at(0), "Ann");
    page->submit("ContactForm");
    page->click("away");
    const DomNode& search = page->first(ui::testing::by_attribute("placeholder", "Start typing to search ..."));
    page->input(search, "An");
    page->input(search, "Ann");
    page->settle_in_order(ui::testing::WorkOrder::NewestFirst);
    EXPECT_EQ(page->table(), (std::vector<Fields>{{"Edit", "Ann", "", "", "", ""}}));
    EXPECT_EQ(toast(), test_support::ShownToast{});

    page->click("new-contact");
    page->input(*inputs().at(0), "Bea");
    page->submit("ContactForm");
    page->settle_in_order(ui::testing::WorkOrder::NewestFirst);
    EXPECT_EQ(toast().message, "Contacts successfuly saved 1");
    EXPECT_EQ(stored_contacts(user).size(), 2U);
}

}  // namespace
}  // namespace app::parts::job_application
