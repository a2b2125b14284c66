#include "ui/turns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/task.hpp"
#include "ui/testing/page_harness.hpp"

using namespace ui::html;
using ui::testing::PageHarness;

namespace {

using Events = std::vector<std::string>;
Events events;
std::optional<ui::Turns> turns;

// A write that takes its turn at `key`, then waits on a worker.
ui::Task<> write(ui::Turns at, std::string key, std::string name) {
    const auto turn = co_await at.take(key);
    events.push_back(name + " writes " + key);
    co_await ui::background([](std::string done) { return done; }, name);
    events.push_back(name + " done");
}

struct WriterProps {
    std::string key;
    std::string name;
    bool operator==(const WriterProps&) const = default;
};

std::optional<ui::Signal<std::vector<WriterProps>>> writers;

// A component whose write starts when it mounts and ends with it; its button unmounts it at once.
ui::Node writer(const WriterProps& props) {
    ui::use_hook([&] {
        ui::spawn(write(*turns, props.key, props.name));
        return true;
    });
    return button().id("end-" + props.name).on_click([name = props.name](const ui::Event&) {
        writers->update([&](std::vector<WriterProps>& all) {
            std::erase_if(all, [&](const WriterProps& shown) { return shown.name == name; });
        });
    })(props.name);
}

ui::Node writers_host() {
    const auto shown = ui::use_signal(std::vector<WriterProps>());
    writers = shown;
    std::vector<ui::Node> nodes;
    for (const auto& props : shown.get())
        nodes.push_back(ui::component(writer, props).key(props.name));
    return div()(std::move(nodes));
}

class TurnsTest : public ::testing::Test {
public:  // the table of cases below acts on the fixture
    void SetUp() override {
        events.clear();
        turns.emplace();
        page.connect();
    }
    void start(std::string key, std::string name) {
        writers->update([&](std::vector<WriterProps>& all) { all.push_back({std::move(key), std::move(name)}); });
        page.dispatcher().run_all();
    }
    // The writer's scope ends in the event's render pass, before any UI job queued earlier runs.
    void end(const std::string& name) { page.click("end-" + name); }

    PageHarness page{writers_host};
};

TEST_F(TurnsTest, writes_of_one_key_take_turns_in_the_order_asked_and_other_keys_do_not_wait) {
    start("k1", "A");
    start("k1", "B");
    start("k2", "C");
    start("k1", "D");
    EXPECT_EQ(events, (Events{"A writes k1", "C writes k2"}));
    ASSERT_EQ(page.workers().pending(), 2U);

    page.workers().run_newest();  // C's work answers first: nothing of k1 moves
    page.dispatcher().run_all();
    EXPECT_EQ(events, (Events{"A writes k1", "C writes k2", "C done"}));

    page.settle();
    EXPECT_EQ(events, (Events{"A writes k1", "C writes k2", "C done", "A done", "B writes k1", "B done", "D writes k1",
                              "D done"}));

    start("k1", "E");  // the key is free again
    EXPECT_EQ(events.back(), "E writes k1");
    page.settle();
}

TEST_F(TurnsTest, a_task_that_ends_leaves_the_line_or_passes_its_turn_on) {
    struct Case {
        const char* name;
        void (*act)(TurnsTest& test);  // A holds the turn at "k", B and C wait, in that order
        Events expected;
    };
    const Case cases[] = {
        {"one that ends in line is skipped",
         [](TurnsTest& t) { t.end("B"); },
         {"A writes k", "A done", "C writes k", "C done"}},
        {"the holder that ends before its work answered passes the turn on",
         [](TurnsTest& t) { t.end("A"); },
         {"A writes k", "B writes k", "B done", "C writes k", "C done"}},
        {"one that ends after the turn was handed to it, before it resumed, passes it on",
         [](TurnsTest& t) {
             t.page.workers().run_oldest();
             t.page.dispatcher().run_oldest();  // A finishes; B's resumption waits in the UI queue
             ASSERT_EQ(events.back(), "A done");
             t.end("B");
         },
         {"A writes k", "A done", "C writes k", "C done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        start("k", "A");
        start("k", "B");
        start("k", "C");
        c.act(*this);
        page.settle();
        EXPECT_EQ(events, c.expected);
        writers->set({});
        page.settle();
    }
}

}  // namespace
