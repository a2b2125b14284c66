/*
 * Renders small components into a fake page and checks both the resulting HTML and the ops that
 * were sent to get there. Each component publishes its signal through a variable of this file
 * while it renders, so a test must connect its harness before it touches the signal. Setting a
 * signal only asks for a render; the test then runs the dispatcher, after which the page holds the
 * new HTML and its last batch tells what the change cost.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/testing/page_harness.hpp"

using namespace ui::html;
using ui::testing::PageHarness;

namespace {

// Empty until keyed_list has rendered; each render stores the handle again.
std::optional<ui::Signal<std::vector<std::string>>> items;

ui::Node keyed_list() {
    auto list = ui::use_signal(std::vector<std::string>{"a", "b", "c", "d"});
    items = list;
    std::vector<ui::Node> rows;
    for (const auto& item : list.get())
        rows.push_back(li().key(item)(item));
    return ul()(std::move(rows));
}

// The ops of the last batch, by kind.
std::map<std::string, int> op_counts(const ui::testing::FakePage& page) {
    // Looks at the last batch whatever sent it: after a step that sends nothing, these would be
    // the counts of an earlier step.
    std::map<std::string, int> counts;
    const auto batch = nlohmann::json::parse(page.batches().back());
    for (const auto& op : batch[2])
        ++counts[op[0].get<std::string>()];
    return counts;
}

TEST(Render, keyed_lists_move_insert_and_remove_only_what_changed) {
    PageHarness harness(keyed_list);
    harness.connect();
    struct Case {
        std::vector<std::string> next;
        std::string html;
        std::map<std::string, int> ops;
    };
    // Each case starts from the order the one before left. Moving e to the front costs one move,
    // since a, c and d keep their order; turning e a c d round costs three, since only one item
    // can stay put.
    const Case cases[] = {
        {{"a", "b", "c", "d", "e"},
         "<ul><li>a</li><li>b</li><li>c</li><li>d</li><li>e</li></ul>",
         {{"n", 1}}},  // the new item with its text
        {{"a", "c", "d", "e"}, "<ul><li>a</li><li>c</li><li>d</li><li>e</li></ul>", {{"d", 1}}},
        {{"e", "a", "c", "d"}, "<ul><li>e</li><li>a</li><li>c</li><li>d</li></ul>", {{"i", 1}}},
        {{"d", "c", "a", "e"}, "<ul><li>d</li><li>c</li><li>a</li><li>e</li></ul>", {{"i", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        items->set(c.next);
        harness.dispatcher().run_all();
        EXPECT_EQ(harness.body_html(), c.html);
        EXPECT_EQ(op_counts(harness.page()), c.ops);
    }
}

std::optional<ui::Signal<std::string>> label;

ui::Node document_parts() {
    // One signal feeds the input's value, the paragraph's class and its text, so a single set must
    // cost one op of each of three kinds.
    auto text_value = ui::use_signal(std::string("one"));
    label = text_value;
    return fragment(ui::doc::title("Zelvora"), ui::doc::link().attr("rel", "icon").attr("href", "data:,"),
                    style()(".x{color:red}"), svg().attr("viewBox", "0 0 16 16")(path().attr("d", "M0 0")),
                    input().id("field").attr("type", "text").value(text_value.get()).on_input([](const ui::Event&) {}),
                    p().id("label").cls(text_value.get())(text_value.get()));
}

TEST(Render, head_elements_go_to_the_head_and_only_changed_attributes_and_texts_travel) {
    PageHarness harness(document_parts);
    harness.connect();
    EXPECT_EQ(harness.page().head_html(), "<title>Zelvora</title><link rel=\"icon\" href=\"data:,\"></link>");
    EXPECT_EQ(harness.body_html(),
              "<style>.x{color:red}</style><svg viewBox=\"0 0 16 16\"><path d=\"M0 0\"></path></svg>"
              "<input id=\"field\" type=\"text\" prop:value=\"one\"></input><p id=\"label\" class=\"one\">one</p>");
    const auto first = nlohmann::json::parse(harness.page().batches().front())[2];
    // An SVG element is marked by a 1 in place of its attributes or before them.
    int svg_elements = 0;
    // Walks a subtree through itself, passed as self. An element is an array of tag, attributes
    // and children, so children start at 2; ids and texts are not arrays and are skipped.
    const auto count_svg = [&](const auto& self, const nlohmann::json& nodes, std::size_t from) -> void {
        for (std::size_t at = from; at < nodes.size(); ++at) {
            const auto& item = nodes[at];
            if (!item.is_array())
                continue;
            if (item[1] == 1 || (item[1].is_array() && item[1][0] == 1))
                ++svg_elements;
            self(self, item, 2);
        }
    };
    for (const auto& op : first) {
        // The walk starts at 3, the op's id, which is a number and skipped; the subtree follows
        // it.
        if (op[0] == "n")
            count_svg(count_svg, op, 3);
    }
    EXPECT_EQ(svg_elements, 2);

    label->set("two");
    harness.dispatcher().run_all();
    EXPECT_EQ(op_counts(harness.page()), (std::map<std::string, int>{{"a", 1}, {"x", 1}, {"p", 1}}));
}

TEST(Render, an_input_that_raised_an_event_gets_its_rendered_value_again) {
    PageHarness harness(document_parts);
    harness.connect();
    // The handler changes no signal, so the count of batches is what shows that this event caused
    // one.
    const auto before = harness.page().batches().size();
    harness.fire("field", "input", "typed");
    ASSERT_EQ(harness.page().batches().size(), before + 1);
    EXPECT_EQ(op_counts(harness.page()), (std::map<std::string, int>{{"p", 1}}));
    EXPECT_EQ(harness.element("field").props.at("value"), "one");
}

int mounted_calls = 0;

ui::Node mounted_once() {
    auto count = ui::use_signal(0);
    // A click changes the text and so renders the box again, with a new mounted handler that must
    // not fire.
    return div().id("box").on_mounted([](const ui::Event&) { ++mounted_calls; }).on_click([count](const ui::Event&) {
        count.set(count.peek() + 1);
    })(std::to_string(count.get()));
}

TEST(Render, mounted_fires_once_after_the_first_insertion) {
    // The counter outlives a harness, so it starts from 0 here.
    mounted_calls = 0;
    PageHarness harness(mounted_once);
    harness.connect();
    harness.fire("box", "click");
    harness.runtime().page_connected();  // a reload replays the tree without mounting again
    harness.dispatcher().run_all();
    EXPECT_EQ(mounted_calls, 1);
}

}  // namespace
