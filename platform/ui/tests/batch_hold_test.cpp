// A runtime that holds its batches for quick local work: what a click renders waits for the work the click started,
// so the page is handed the start and the end together; work that outlasts the hold shows its start when the hold
// ends. The kit's timers stand for the hold's end.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/task.hpp"
#include "ui/testing/page_harness.hpp"
#include "ui/testing/seeds.hpp"

using namespace ui::html;
using namespace std::chrono_literals;

namespace {

// What the writes stored (the kit runs the workers on the test's thread).
int stored = 0;

ui::Task<> save(ui::Signal<std::string> status, int steps) {
    status.set("Saving");
    for (int step = 0; step < steps; ++step)
        co_await ui::background([] { return ++stored; });
    status.set("Saved " + std::to_string(stored));
}

ui::Task<> fetch(ui::Signal<std::string> status) {
    status.set("Fetching");
    co_await ui::background_on(ui::Pool::Network, [] { return true; });
    status.set("Fetched");
}

ui::Task<> ask(ui::Signal<std::string> answer) {
    const auto result = co_await ui::eval("1 + 1");
    answer.set(result ? *result : result.error().text());
}

ui::Node saving_page() {
    auto status = ui::use_signal(std::string("Ready"));
    auto answer = ui::use_signal(std::string());
    auto saves = [status](int steps) { return [status, steps](const ui::Event&) { ui::spawn(save(status, steps)); }; };
    return div()(p().id("status")(status.get()), p().id("answer")(answer.get()),
                 button().id("save").on_click(saves(1))("Save"),
                 button().id("save-twice").on_click(saves(2))("Save twice"),
                 button().id("fetch").on_click([status](const ui::Event&) { ui::spawn(fetch(status)); })("Fetch"),
                 button().id("ask").on_click([answer](const ui::Event&) { ui::spawn(ask(answer)); })("Ask"));
}

// A page on a runtime that holds its batches, connected and settled.
struct HeldPage {
    ui::testing::PageHarness page{saving_page, {.hold_batches_for_work = 16ms}};
    HeldPage() {
        stored = 0;
        page.connect();
        page.settle();
    }
    [[nodiscard]] std::size_t batches() const { return page.page().batches().size(); }
    // The oldest hold's time is up; what that posts runs.
    bool hold_ends() {
        const bool due = page.dispatcher().run_timer();
        page.dispatcher().run_all();
        return due;
    }
    // Each worker job, and what it posts back.
    void run_work() {
        while (page.workers().pending() > 0) {
            page.workers().run_oldest();
            page.dispatcher().run_all();
        }
    }
};

TEST(BatchHold, a_quick_work_s_start_and_end_reach_the_page_in_one_batch) {
    for (const char* button : {"save", "save-twice"}) {
        SCOPED_TRACE(button);
        HeldPage held;
        const auto before = held.batches();
        held.page.click(button);
        EXPECT_EQ(held.page.text("status"), "Ready");
        EXPECT_EQ(held.batches(), before);
        held.run_work();
        EXPECT_EQ(held.page.text("status"), std::string("Saved ") + (button == std::string("save") ? "1" : "2"));
        EXPECT_EQ(held.batches(), before + 1);
        // The hold's end, come after the batch went, sends nothing more.
        held.page.settle();
        EXPECT_EQ(held.batches(), before + 1);
    }
}

// Local work that outlasts the hold shows its start when the hold ends; network work is not waited for.
TEST(BatchHold, the_start_of_longer_work_shows_when_the_hold_ends_and_of_network_work_at_once) {
    struct Case {
        const char* button;
        bool held;
        const char* start;
        const char* end;
    };
    for (const auto& c : {Case{"save", true, "Saving", "Saved 1"}, Case{"fetch", false, "Fetching", "Fetched"}}) {
        SCOPED_TRACE(c.button);
        HeldPage held;
        held.page.click(c.button);
        EXPECT_EQ(held.page.text("status"), c.held ? "Ready" : c.start);
        EXPECT_EQ(held.hold_ends(), c.held);
        EXPECT_EQ(held.page.text("status"), c.start);
        held.run_work();
        EXPECT_EQ(held.page.text("status"), c.end);
    }
}

TEST(BatchHold, the_end_of_an_earlier_hold_does_not_cut_a_later_one_short) {
    HeldPage held;
    held.page.click("save");
    held.run_work();
    ASSERT_EQ(held.page.text("status"), "Saved 1");
    const auto before = held.batches();
    held.page.click("save");
    ASSERT_EQ(held.page.dispatcher().timers(), 2U);
    held.hold_ends();
    EXPECT_EQ(held.batches(), before);
    held.hold_ends();
    EXPECT_EQ(held.page.text("status"), "Saving");
}

TEST(BatchHold, an_eval_goes_after_the_edits_held_before_it) {
    HeldPage held;
    held.page.click("save");
    const auto before = held.batches();
    held.page.click("ask");
    EXPECT_EQ(held.batches(), before + 1);
    EXPECT_EQ(held.page.text("status"), "Saving");
    ASSERT_EQ(held.page.page().evals().size(), 1U);
    held.page.settle();
    EXPECT_EQ(held.page.text("answer"), "null");
    EXPECT_EQ(held.page.text("status"), "Saved 1");
}

TEST(BatchHold, a_page_reloaded_during_a_hold_gets_the_whole_tree_once) {
    HeldPage held;
    held.page.click("save");
    held.page.runtime().page_connected();
    held.run_work();
    EXPECT_EQ(held.page.text("status"), "Saved 1");
    EXPECT_EQ(held.page.all(ui::testing::by_text("button", "Save")).size(), 1U);
}

// Clicks, reloads and the page's work (worker answers, UI jobs, the hold's ends) in seeded random orders: once all
// has run, the page shows the last save's end, with every write counted, and each batch fits the page it reached.
TEST(BatchHold, the_page_shows_what_ran_in_any_order) {
    ui::testing::run_seeds(1, 300, [](std::uint32_t seed) {
        std::mt19937 random(seed);
        HeldPage held;
        int saves = 0;
        for (int step = 0; step < 12; ++step) {
            // A page reloaded during a hold is blank until its tree comes: nothing to click yet.
            const auto move = held.page.has("save") ? ui::testing::draw(random, 4) : 3;
            switch (move) {
                case 0:
                    held.page.click("save");
                    saves += 1;
                    break;
                case 1:
                    held.page.click("save-twice");
                    saves += 2;
                    break;
                case 2:
                    held.page.runtime().page_connected();
                    break;
                default:
                    held.page.run_some_at_random(random);
            }
        }
        held.page.settle_at_random(random);
        EXPECT_EQ(stored, saves);
        EXPECT_EQ(held.page.text("status"), saves == 0 ? "Ready" : "Saved " + std::to_string(saves));
    });
}

}  // namespace
