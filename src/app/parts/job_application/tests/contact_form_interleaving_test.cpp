// The contact form under seeded random typing, saves, key presses, refused values, reloads, leaving for the contact
// list and coming back, while the database answers in a random order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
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

Fields stored_contact(const std::string& id) {
    const auto row = db().fetch_optional(
                             "SELECT contact_name, contact_company, contact_title, contact_phone, "
                             "contact_email FROM contact WHERE contact_id = ?;",
                             {id})
                         .value()
                         .value();
    return {row.get<std::string>("contact_name").value(), row.get<std::string>("contact_company").value(),
            row.get<std::string>("contact_title").value(), row.get<std::string>("contact_phone").value(),
            row.get<std::string>("contact_email").value()};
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

// One seeded run: a stored contact opened for editing (even seeds before its load has answered), or a blank form;
// every other odd seed holds the page's batches for quick work, as the desktop page does. Every text typed is new, so a
// stored contact tells which save wrote it.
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
    const bool adding = seed % 3 == 0;
    const std::string path = adding ? "/usr/contact/" : "/usr/contact/" + contact.contact_id;
    page = testing::start_routed<render>(path, user, std::chrono::milliseconds(seed % 4 == 1 ? 16 : 0));
    if (seed % 2 == 1)
        page->settle();
    // What the page shows once a held batch has gone (the hold's time is up).
    const auto show_held = [&] {
        while (page->dispatcher().run_timer())
            page->dispatcher().run_all();
    };
    // The stored contact the form shows, until a save pressed may have started a new one, and whether the form may
    // differ from it (typed since the last save pressed, or that save refused).
    std::optional<std::string> form_contact;
    if (!adding)
        form_contact = contact.contact_id;
    bool unsaved = false;
    const auto type = [&](std::size_t field, std::string text) {
        show_held();
        page->input(*inputs().at(field), std::move(text));
        unsaved = true;
    };
    const auto submit = [&] {
        show_held();
        // The browser's check: no submit without a name.
        if (shown()[0].empty())
            return false;
        unsaved = shown()[0].starts_with("refused");
        page->submit("ContactForm");
        // Whether the form then starts a new contact depends on when the answer comes.
        form_contact.reset();
        return true;
    };

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A text typed after the newest save was pressed: the form must still show it once all has settled.
        bool typed_since_save = false;
        for (std::size_t step = draw(random, 8) + 1; step > 0; --step) {
            show_held();
            switch (draw(random, 9)) {
                case 7:
                    // An answer lands, and the user acts before the page's next batch shows what it changed.
                    if (!page->answer_one_unshown(random))
                        break;
                    if (draw(random, 2) == 0) {
                        if (submit())
                            typed_since_save = false;
                    } else {
                        type(draw(random, 5), new_text());
                        typed_since_save = true;
                    }
                    break;
                case 0:
                case 1:
                    type(draw(random, 5), new_text());
                    typed_since_save = true;
                    break;
                case 2:
                    if (submit())
                        typed_since_save = false;
                    break;
                case 3:
                    page->keydown("ContactForm", "a");
                    break;
                case 8:
                    // Typing, and the page reloads before the batch showing it has gone: it gets the whole tree once,
                    // as it stands.
                    type(draw(random, 5), new_text());
                    typed_since_save = true;
                    page->runtime().page_connected();
                    break;
                case 4:
                    if (draw(random, 3) == 0) {
                        type(0, "refused " + new_text());
                        typed_since_save = true;
                    }
                    break;
                case 5:
                    // Another page and back to a blank form: what was pressed runs to its end.
                    if (draw(random, 2) == 0) {
                        // A save, then the contact list searched at once for every contact (each name stored is
                        // "text N"): it shows them as the saves pressed stored them.
                        SCOPED_TRACE("contact list");
                        submit();
                        page->click("away");
                        show_held();
                        const auto rows = testing::searched_rows(*page, random, "text", {1, 2, 3, 5, 4});
                        EXPECT_EQ(rows, listed(user));
                        testing::expect_no_toast_but(*page, "Error saving Contact");
                    } else {
                        page->click("away");
                        page->run_some_at_random(random);
                    }
                    page->click("new-contact");
                    typed_since_save = false;
                    form_contact.reset();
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
        if (form_contact && !unsaved) {
            EXPECT_EQ(shown(), stored_contact(*form_contact)) << "every field as stored";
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
        if (form_contact) {
            EXPECT_EQ(stored_contact(*form_contact), saved) << "the save wrote the contact the form showed";
        }
        form_contact.reset();
        unsaved = false;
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
