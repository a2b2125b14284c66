// Pages for the browser tests of events, forms, lists and the document.

#include "test_pages.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/task.hpp"

using namespace ui::html;

namespace ui_test {

namespace {

// The log shows the events in the order the handlers saw them.
ui::Node event_log(const std::vector<std::string>& lines) {
    std::vector<ui::Node> items;
    for (const auto& line : lines)
        items.push_back(li()(line));
    return ul().id("log")(std::move(items));
}

// Each entry is written twice, as a cell's text and as the title attribute of the next cell, so
// one typed string passes through both ways into the page.
ui::Node entries_table(const std::vector<std::string>& entries) {
    std::vector<ui::Node> rows;
    for (const auto& entry : entries)
        rows.push_back(tr()(td()(entry), td().attr("title", entry)("title")));
    return table().id("entries")(tbody()(std::move(rows)));
}

}  // namespace

// The handlers capture the signals by value: the copies are handles to the same state, so a write
// in a handler shows in the next render. The use_signal calls stay outside any condition or loop,
// as hooks must run in the same order at every render.
ui::Node events_page() {
    auto log = ui::use_signal(std::vector<std::string>{});
    auto entry = ui::use_signal(std::string());
    auto entries = ui::use_signal(std::vector<std::string>{});
    auto salary = ui::use_signal(std::string("0.00"));
    auto order = ui::use_signal(std::vector<std::string>{"a", "b", "c", "d"});
    auto clicks = ui::use_signal(0);
    auto note = [log](std::string line) { log.update([&](auto& lines) { lines.push_back(std::move(line)); }); };

    std::vector<ui::Node> keyed;
    // The item's text is its key, so the items must differ from one another. The key travels with
    // the item when the list is reversed or loses b, which lets an element be matched to its item
    // rather than to its position.
    for (const auto& item : order.get())
        keyed.push_back(li().key(item).attr("data-item", item)(item));

    return div().id("events")(
        button().id("count-btn").on_click([clicks](const ui::Event&) { clicks.set(clicks.peek() + 1); })("count"),
        span().id("count")(std::to_string(clicks.get())),
        form()
            .id("add-form")
            .on_submit([=](const ui::Event&) {
                // Takes the text as the last input event stored it, not from the submit event.
                // Nothing clears it afterwards, so a second submit without typing adds the same
                // text again.
                entries.update([&](auto& list) { list.push_back(entry.peek()); });
                note("submit");
            })(input().id("entry").attr("required", "true").value(entry.get()).on_input([entry](const ui::Event& e) {
                entry.set(e.value);
            }),
               input().id("email").attr("type", "email"), input().id("code").attr("pattern", "[0-9]+"),
               button().id("add").attr("type", "submit").on_click([note](const ui::Event&) {
                   // A browser sends the click before it validates the form. A valid form logs
                   // click:add and then submit; an empty entry, a malformed email or a code with
                   // letters stops the submit, and only click:add is logged.
                   note("click:add");
               })("Add")),
        entries_table(entries.get()),
        input().id("agree").attr("type", "checkbox").on_change([note](const ui::Event& e) {
            note("change:" + e.value);
        }),
        select().id("pick").on_change([note](const ui::Event& e) { note("pick:" + e.value); })(
            option().attr("value", "")(""), option().attr("value", "one")("One"), option().attr("value", "two")("Two")),
        div().id("keys").on_keydown([note](const ui::Event& e) { note("key:" + e.key + ":" + e.value); })(
            input().id("inner")),
        div()
            .id("hover")
            .style("padding:20px")
            .on_mouseenter([note](const ui::Event&) { note("enter"); })
            .on_mouseleave([note](const ui::Event&) { note("leave"); })("hover me"),
        div().id("mounted-box").on_mounted([note](const ui::Event&) { note("mounted"); })("mounted"),
        input().id("file").attr("type", "file").attr("multiple", "true").on_change([note](const ui::Event& e) {
            std::string names;
            // The comma goes in front of every name but the first: a.txt and b.txt give
            // files:a.txt,b.txt, and an empty selection gives just files: with nothing after it.
            for (const auto& name : e.files)
                names += (names.empty() ? "" : ",") + name;
            note("files:" + names);
        }),
        input().id("salary").value(salary.get()).on_change([salary](const ui::Event& e) {
            // Not a number: the field shows the stored value again although that did not change.
            const bool numeric = !e.value.empty() && e.value.find_first_not_of("0123456789.") == std::string::npos;
            // Digits and dots are accepted, at least one of them: 12.50 is stored, while abc, -5
            // or an empty field are not. The else branch writes the stored value over itself on
            // purpose, since a write notifies even when the value is equal, and without it no
            // render would follow.
            salary.set(numeric ? e.value : salary.peek());
        }),
        ul().id("keyed")(std::move(keyed)), button().id("reverse").on_click([order](const ui::Event&) {
            order.update([](auto& list) { std::reverse(list.begin(), list.end()); });
        })("reverse"),
        button().id("drop-b").on_click(
            [order](const ui::Event&) { order.update([](auto& list) { std::erase(list, "b"); }); })("drop b"),
        event_log(log.get()));
}

namespace {

// The signal is taken by value, so the coroutine's frame holds its own handle while it is
// suspended. The scripts run one after another, each sent when the one before has its answer.
ui::Task<> run_evals(ui::Signal<std::vector<std::string>> results) {
    auto title = co_await ui::eval("document.title");
    auto failed = co_await ui::eval("throw new Error('bad thing')");
    auto later = co_await ui::eval("new Promise((resolve) => setTimeout(() => resolve({n: 1}), 10))");
    std::vector<std::string> lines;
    for (const auto* result : {&title, &failed, &later}) {
        // A script that throws comes back as a result without a value, not as a C++ exception, so
        // each result is tested before value() or error() is read.
        lines.push_back(*result ? "ok " + result->value() : "error " + result->error().text());
    }
    // Written once, after the last answer, so the page's list goes from empty to three lines in
    // one step.
    results.set(lines);
}

// Contexts are looked up by type, so this one stays apart from HostName although both hold just a
// name.
struct Shade {
    std::string name;
};

// A plain variable and not a signal, so counting a render cannot cause another. Nothing here sets
// it back: it counts for the life of the process, over all loads of the page.
int child_renders = 0;

struct ChildProps {
    std::string label;
    // This comparison decides whether the child renders again with its parent; a new field takes
    // part in it by itself.
    bool operator==(const ChildProps&) const = default;
};

// Shows the host's name, then green from document_page, then the label. Both contexts must have
// been provided before this renders, as consume_context ends the program when one is missing.
ui::Node context_child(const ChildProps& props) {
    ++child_renders;
    const auto host = ui::consume_context<HostName>();
    const auto shade = ui::consume_context<Shade>();
    return fragment(p().id("context")(host.name + "/" + shade.name + "/" + props.label),
                    span().id("child-renders")(std::to_string(child_renders)));
}

// The letter is a string by value, so it lives as long as the coroutine does. It is pasted between
// single quotes as it stands and so must be a plain letter.
ui::Task<> push_order(std::string letter) {
    co_await ui::eval("window.evalOrder = (window.evalOrder || []).concat('" + letter + "')");
}

}  // namespace

ui::Node document_page() {
    auto results = ui::use_signal(std::vector<std::string>{});
    auto parent_renders = ui::use_signal(0);
    // Provided before the child component below is rendered, since the child consumes it.
    ui::provide_context(Shade{"green"});
    std::vector<ui::Node> lines;
    for (const auto& line : results.get())
        lines.push_back(li()(line));
    // Both style rules have the same specificity, so the later one wins: the paragraph is rgb(0,
    // 128, 0) only if the two elements reach the document in this order. The script adds one at
    // each run, so window.scriptRuns also tells whether it ran more than once.
    return fragment(
        ui::doc::title("Document test"),
        ui::doc::link().attr("rel", "icon").attr("href", "data:image/svg+xml,%3Csvg%3E%3C/svg%3E"),
        style()(".ordered { color: rgb(0, 0, 255); }"), style()(".ordered { color: rgb(0, 128, 0); }"),
        script()("window.scriptRuns = (window.scriptRuns || 0) + 1;"), p().id("styled").cls("ordered")("styled"),
        svg()
            .id("icon")
            .attr("width", "16")
            .attr("height", "16")
            .attr("viewBox", "0 0 16 16")(path().attr("d", "M0 0h16v16H0z")),
        button().id("eval").on_click([results](const ui::Event&) { ui::spawn(run_evals(results)); })("eval"),
        button().id("eval-order").on_click([](const ui::Event&) {
            // The four tasks are started without waiting for one another. The array in the page
            // reads a, b, c, d only if their scripts run in the order of the spawns.
            for (const char* letter : {"a", "b", "c", "d"})
                ui::spawn(push_order(letter));
        })("order"),
        ul().id("eval-results")(std::move(lines)),
        // The child keeps its props, so re-rendering the parent leaves it alone.
        button().id("rerender").on_click([parent_renders](const ui::Event&) {
            parent_renders.set(parent_renders.peek() + 1);
        })("re-render"),
        span().id("parent-renders")(std::to_string(parent_renders.get())),
        ui::component(context_child, ChildProps{"same"}),
        input().id("checked-box").attr("type", "checkbox").checked(true),
        select().id("preselected")(option().attr("value", "one")("One"),
                                   option().attr("value", "two").selected(true)("Two")));
}

}  // namespace ui_test
