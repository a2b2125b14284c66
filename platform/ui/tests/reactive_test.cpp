/*
 * Checks when components render again, where contexts are found and what happens when hooks change
 * their order. Each test gives a root component to a PageHarness and connects it, which does the
 * first render; some then fire events or write a signal and compare render counts or HTML. The
 * components report through variables shared by the whole file, so a test that counts renders must
 * reset its counters before it connects.
 */
#include <gtest/gtest.h>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"
#include "ui/testing/page_harness.hpp"

using namespace ui::html;
using ui::testing::PageHarness;

namespace {

int layout_renders = 0;
int page_renders = 0;
const ui::GlobalSignal<std::string> kTitle{[] { return std::string("Home"); }};

ui::Node titled_page() {
    ++page_renders;
    kTitle.set("Jobs");  // as every route container does, on every render
    return p()("body");
}

// Reading the title here ties the layout to it, so the write its own child makes later in the same
// pass marks the layout for another render.
ui::Node title_layout() {
    ++layout_renders;
    return div()(h4().id("title")(kTitle.get()), ui::component(titled_page));
}

TEST(Reactive, layout_reading_a_title_its_page_writes_settles_after_one_pass) {
    layout_renders = page_renders = 0;
    PageHarness harness(title_layout);
    harness.connect();
    EXPECT_EQ(harness.body_html(), "<div><h4 id=\"title\">Jobs</h4><p>body</p></div>");
    // The first pass renders the layout with Home, then the page, which writes Jobs; the second
    // renders the layout alone. The page takes no props and is not rendered again. If it were, its
    // write would mark the layout each time and the passes would not end.
    EXPECT_EQ(layout_renders, 2);
    EXPECT_EQ(page_renders, 1);
}

struct Counts {
    int parent = 0;
    int child = 0;
};
Counts counts;
std::optional<ui::Signal<int>> shared_number;

struct ChildProps {
    ui::Signal<int> number;
    std::string label;
    bool operator==(const ChildProps&) const = default;
};

// The child is given the number but does not read it. A get() here would tie the child to the
// signal and make it render on every bump.
ui::Node counted_child(const ChildProps& props) {
    ++counts.child;
    return span()(props.label);
}

ui::Node counted_parent() {
    ++counts.parent;
    auto number = ui::use_signal(0);
    auto label = ui::use_signal(std::string("a"));
    shared_number = number;
    // This read is what makes the parent render again when the number is written.
    const int seen = number.get();
    return div()(button().id("bump").on_click([number](const ui::Event&) { number.set(number.peek() + 1); })(),
                 button().id("relabel").on_click([label](const ui::Event&) { label.set("b"); })(),
                 button().id("twice").on_click([number](const ui::Event&) {
                     number.set(1);
                     number.set(1);
                 })(),
                 text(std::to_string(seen)), ui::component(counted_child, ChildProps{number, label.get()}));
}

TEST(Reactive, writes_notify_once_per_flush_and_children_render_only_on_changed_props) {
    counts = {};
    PageHarness harness(counted_parent);
    harness.connect();
    ASSERT_EQ(counts.parent, 1);
    ASSERT_EQ(counts.child, 1);

    struct Case {
        const char* button;
        int parent_renders;
        int child_renders;
    };
    // The same signal handle is passed on, so only a changed label re-renders the child; two writes in one
    // handler cause one render, and an equal value still notifies.
    const Case cases[] = {{"bump", 2, 1}, {"twice", 3, 1}, {"twice", 4, 1}, {"relabel", 5, 2}};
    // The cases share one page and their counts add up, so their order matters. Bump takes the
    // number from 0 to 1; both presses of twice then write 1 over 1 and still add one parent
    // render each, up to 4; relabel brings the fifth and the child's second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        harness.fire(c.button, "click");
        EXPECT_EQ(counts.parent, c.parent_renders);
        EXPECT_EQ(counts.child, c.child_renders);
    }
    EXPECT_NE(harness.body_html().find("<span>b</span>"), std::string::npos);
}

struct Theme {
    std::string name;
};
struct AppState {
    std::string user;
};

ui::Node context_leaf() {
    auto theme = ui::consume_context<Theme>();
    auto state = ui::consume_context<AppState>();
    // The try form gives an empty result for a type nobody provided, where consume_context would
    // end the program.
    auto missing = ui::try_consume_context<int>();
    return p()(theme.name + "/" + state.user + (missing ? "/int" : ""));
}

ui::Node context_middle() {
    ui::provide_context(Theme{"dark"});
    return div()(ui::component(context_leaf));
}

TEST(Reactive, contexts_come_from_the_nearest_provider_and_the_root) {
    PageHarness harness(context_middle);
    // Must come before connect, as the first render already consumes it.
    harness.runtime().provide_root_context(AppState{"ana"});
    harness.connect();
    EXPECT_EQ(harness.body_html(), "<div><p>dark/ana</p></div>");
}

ui::Node missing_context() {
    (void)ui::consume_context<Theme>();
    return {};
}

TEST(ReactiveDeathTest, a_missing_context_is_reported_when_the_component_renders) {
    EXPECT_DEATH(
        {
            PageHarness harness(missing_context);
            harness.connect();
        },
        "no context of type");
}

// Renders its hooks in the order the variant picks; variant 0 is the first render's.
std::optional<ui::Signal<int>> hook_variant;

// At variant 0 the hooks are 1 the variant, 2 an int, 3 a string and 4 a double. Variant 1 drops
// the int, so the string comes second; 2 leaves out hook 4; 3 adds a fifth; 4 keeps all the types
// but makes the string from another line, so the place of the call counts too.
ui::Node shifting_hooks() {
    auto variant = ui::use_signal(0);
    hook_variant = variant;
    const int v = variant.get();
    if (v != 1)  // skipped, as a hook inside an if
        (void)ui::use_signal(1);
    if (v == 4) {  // the same type from another call
        (void)ui::use_signal(std::string("y"));
    } else {
        (void)ui::use_signal(std::string("x"));
    }
    const int loops = v == 2 ? 0 : v == 3 ? 2 : 1;  // a hook inside a loop
    for (int i = 0; i < loops; ++i)
        (void)ui::use_signal(0.5);
    return p()("shifting");
}

TEST(HooksDeathTest, hooks_called_in_another_order_end_the_program_naming_the_component) {
    struct Case {
        int variant;
        const char* message;
    };
    const Case cases[] = {
        {1,
         "component `ui::Node .*shifting_hooks\\(\\)` ran in another order.*hook 2 is "
         "ui::Signal<std::__cxx11::basic_string.*at the first render ui::Signal<int>"},
        {2, "shifting_hooks.*hook 4 was not called"},
        {3, "shifting_hooks.*hook 5 is ui::Signal<double> .*a hook more than at first"},
        {4,
         "shifting_hooks.*hook 3 is ui::Signal<std::__cxx11::basic_string.*:[0-9]+\\), at the first render "
         "ui::Signal<std::__cxx11::basic_string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        // The harness is built inside the statement, which runs in a process of its own, so each
        // case starts from a first render. That render fills hook_variant, so connect comes before
        // the write; run_all then does the second render, the one that fails.
        EXPECT_DEATH(
            {
                PageHarness harness(shifting_hooks);
                harness.connect();
                hook_variant->set(c.variant);
                harness.dispatcher().run_all();
            },
            c.message);
    }
}

}  // namespace
