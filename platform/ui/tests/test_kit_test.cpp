// The page test kit driving a page as the application writes them: a root context, a route with an id, a resource
// loading on a worker, and a save off the UI thread.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "toy_route.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/router.hpp"
#include "ui/task.hpp"
#include "ui/testing/page_harness.hpp"
#include "ui/testing/seeds.hpp"

using namespace ui::html;

namespace {

struct Account {
    std::string user;
};

using toy_route::Item;
using toy_route::Route;

// The store the workers read and write (the tests run the workers on their own thread).
std::map<std::string, std::string> notes;

// Parameters are taken by value so the coroutine keeps its own id and user while it waits on the
// worker. An id missing from notes reads as an empty text, and operator[] adds it to the map.
ui::Task<std::string> load_note(std::string id, std::string user) {
    auto text = co_await ui::background([](const std::string& key) { return notes[key]; }, id);
    co_return user + ": " + text;
}

// Runs in two parts: it sets "Saving" before handing the write to the worker, and "Saved" once the
// worker has answered. The tests look at the page between the two.
ui::Task<> save_note(std::string id, std::string text, ui::Signal<std::string> status) {
    status.set("Saving");
    co_await ui::background(
        [](const std::string& key, const std::string& value) {
            notes[key] = value;
            return true;
        },
        id, text);
    status.set("Saved");
}

struct NoteProps {
    std::string id;
    bool operator==(const NoteProps&) const = default;
};

// Starts load_note with the id and the user of the root context, which the tests therefore provide
// before connecting. Typing goes to draft alone, and nothing here restarts the load after a save.
ui::Node note_page(const NoteProps& props) {
    const auto account = ui::consume_context<Account>();
    auto note = ui::use_resource<std::string>(load_note, props.id, account.user);
    auto draft = ui::use_signal(std::string());
    auto status = ui::use_signal(std::string());
    // The value is dereferenced only once the resource is no longer pending.
    return div()(p().id("note")(note.pending() ? std::string("loading") : *note.value()),
                 input().id("text").on_input([draft](const ui::Event& event) { draft.set(event.value); }),
                 button().id("save").on_click([id = props.id, draft, status](const ui::Event&) {
                     // The draft is read at the press and passed by value, so later typing does
                     // not change this save; a press before any typing saves an empty text.
                     ui::spawn(save_note(id, draft.peek(), status));
                 })("Save"),
                 p().id("status")(status.get()));
}

// Depth 0 is the frame holding the outlet, depth 1 the note page of an Item route; Home and deeper
// levels give an empty node.
ui::Node render(const Route& route, int depth) {
    if (depth == 0)
        return main()(ui::outlet());
    const auto* item = std::get_if<Item>(&route);
    return depth == 1 && item ? ui::component(note_page, NoteProps{item->id}) : ui::Node();
}

ui::Node app() {
    return ui::router(ui::RouterConfig<Route>{toy_route::parse, toy_route::format, render});
}

TEST(TestKit, drives_a_routed_page_with_its_root_context_resource_and_save) {
    notes = {{"7", "first draft"}};
    ui::testing::PageHarness page(app, {.initial_path = "/item/7"});
    page.runtime().provide_root_context(Account{"ana"});
    page.connect();
    EXPECT_EQ(page.text("note"), "loading");
    EXPECT_EQ(page.workers().pending(), 1U);  // the load waits until the test runs it
    page.settle();
    EXPECT_EQ(page.text("note"), "ana: first draft");

    page.input("text", "second draft");
    page.click("save");
    EXPECT_EQ(page.text("status"), "Saving");
    page.settle();
    EXPECT_EQ(page.text("status"), "Saved");
    EXPECT_EQ(notes["7"], "second draft");
}

// The gap between a worker's answer and the batch that shows it: what the answer changed is done, the page not yet.
TEST(TestKit, an_answer_landed_unshown_leaves_the_page_as_it_was_until_its_batch) {
    notes = {{"7", "first draft"}};
    ui::testing::PageHarness page(app, {.initial_path = "/item/7"});
    page.runtime().provide_root_context(Account{"ana"});
    page.connect();
    page.settle();
    page.input("text", "second draft");
    page.click("save");
    std::mt19937 random(1);
    // The load was settled above, so the save is the one job left to pick: its worker stores the
    // note while the status it sets afterwards is still unshown.
    ASSERT_TRUE(page.answer_one_unshown(random));
    EXPECT_EQ(notes["7"], "second draft");
    EXPECT_EQ(page.text("status"), "Saving");
    page.dispatcher().run_all();
    EXPECT_EQ(page.text("status"), "Saved");
    EXPECT_FALSE(page.answer_one_unshown(random)) << "no worker job left";
}

TEST(TestKit, a_longer_run_of_seeds_is_asked_for_by_its_last_seed) {
    struct Case {
        const char* last;
        std::vector<std::uint32_t> seeds;
    };
    // From first seed 3 with a default of 2 seeds, the run is 3, 4. A last seed of 6 stretches it
    // to 3 through 6, while an empty value, a number below the first seed or text that is no
    // number leaves the default.
    const Case cases[] = {{"", {3, 4}}, {"6", {3, 4, 5, 6}}, {"2", {3, 4}}, {"x", {3, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_EQ(::setenv("UI_TEST_LAST_SEED", c.last, 1), 0);
        EXPECT_EQ(ui::testing::test_seeds(3, 2), c.seeds);
    }
    // The variable belongs to the whole process, so it is removed lest it reach later tests.
    ASSERT_EQ(::unsetenv("UI_TEST_LAST_SEED"), 0);
}

ui::Node two_rows() {
    auto picked = ui::use_signal(std::string("none"));
    // The row builder may capture by reference as it runs only during this render; the click
    // handler runs later, so it copies the signal and the pointer, which points at a string
    // literal.
    auto row = [&](const char* name) {
        return div().attr("class", "row")(
            button().attr("name", "pick").on_click([picked, name](const ui::Event&) { picked.set(name); })(name));
    };
    return div()(row("first"), row("second"), p().id("picked")(picked.get()));
}

TEST(TestKit, finds_elements_by_attribute_in_document_order_and_fires_at_them) {
    ui::testing::PageHarness page(two_rows);
    page.connect();
    const auto buttons = page.all(ui::testing::by_attribute("name", "pick"));
    ASSERT_EQ(buttons.size(), 2U);
    EXPECT_EQ(page.all(ui::testing::by_class("row")).size(), 2U);
    page.click(*buttons[1]);
    EXPECT_EQ(page.text("picked"), "second");
    page.click(page.button("first"));
    EXPECT_EQ(page.text("picked"), "first");
}

// A form as pages write them: labelled controls in wrappers of their own, a select, a submit button, and a table
// whose header and spacer rows hold no cells.
ui::Node labelled_form() {
    auto sent = ui::use_signal(std::string());
    // Tells a submit that followed the button's click handler ("sent") from one that came without
    // it ("bare").
    auto clicked = ui::use_signal(false);
    return div()(form().id("f").on_submit([sent, clicked](const ui::Event&) {
        sent.set(clicked.peek() ? "sent" : "bare");
    })(div().cls("col")(label()("Company"), div()(input().attr("name", "company").value("Acme"))),
                 div().cls("col")(label()("Status"), select().attr("name", "status")(
                                                         option().attr("value", "applied")("Applied"),
                                                         option().attr("value", "offer").selected(true)("Offer"))),
                 button().attr("type", "submit").on_click([clicked](const ui::Event&) { clicked.set(true); })("Save")),
                 p().id("sent")(sent.get()),
                 table()(thead()(tr()(th()("Company"), th()("Link"))),
                         tbody()(tr()(td()("Acme"), td()(a()("site"), " 1")), tr().style("height: 40px"),
                                 tr()(td()("Beta"), td()("none")))));
}

TEST(TestKit, reads_labelled_controls_and_table_rows_and_presses_a_submit_button) {
    using namespace ui::testing;
    PageHarness page(labelled_form);
    page.connect();
    EXPECT_EQ(attribute_of(page.control("Company"), "name"), "company");
    EXPECT_EQ(property_of(page.control("Company"), "value"), "Acme");
    EXPECT_EQ(chosen_value(page.control("Status")), "offer");
    EXPECT_THROW((void)page.control("Title"), std::logic_error);
    // Only the two rows with td cells are returned; the link's text and the text after it join
    // into "site 1".
    EXPECT_EQ(page.table(), (std::vector<std::vector<std::string>>{{"Acme", "site 1"}, {"Beta", "none"}}));
    EXPECT_EQ(all_within(*table_cells(page.page().body()).at(0).at(1), by_tag("a")).size(), 1U);

    // The press has to run the click handler before the form's submit handler; in the other order
    // the text would be "bare".
    page.press(page.button("Save"));
    EXPECT_EQ(page.text("sent"), "sent");
}

}  // namespace
