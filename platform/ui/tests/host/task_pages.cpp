// Resources and tasks for the browser tests.

#include <chrono>
#include <string>
#include <thread>

#include "test_pages.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/task.hpp"

using namespace ui::html;

namespace ui_test {

namespace {

// Shown by tasks_page itself, not by worker, so the count stays visible after the toggle has taken
// the worker away.
const ui::GlobalSignal<int> kLateWrites{[] { return 0; }};

// Typing "slow" and then "b" makes the answer for "b" ready after 30 ms and the one for "slow"
// after 400 ms, so the outdated answer comes last.
ui::Task<std::string> look_up(std::string query) {
    // "slow" answers after the queries typed after it.
    const int delay = query == "slow" ? 400 : 30;
    auto answer = co_await ui::background(
        [](const std::string& text, int wait_ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
            return "result for " + text;
        },
        query, delay);
    co_return answer;
}

ui::Task<> write_late() {
    co_await ui::background([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    });
    // The count is read after the wait, not before it, so two presses within the 300 ms add up to
    // 2.
    kLateWrites.set(kLateWrites.peek() + 1);
}

ui::Node worker() {
    return div().id("worker")(
        button().id("start").on_click([](const ui::Event&) { ui::spawn(write_late()); })("start"));
}

}  // namespace

ui::Node tasks_page() {
    auto query = ui::use_signal(std::string("first"));
    auto shown = ui::use_signal(true);
    // The query is the resource's argument, so a new text asks look_up again. Until there is a
    // value the result shows as empty, and the state paragraph tells whether an answer is still
    // awaited.
    auto answer = ui::use_resource<std::string>(look_up, query.get());
    return div()(input().id("query").on_input([query](const ui::Event& e) { query.set(e.value); }),
                 p().id("result")(answer.value().value_or("")), p().id("state")(answer.pending() ? "pending" : "ready"),
                 button().id("toggle").on_click([shown](const ui::Event&) { shown.set(!shown.peek()); })("toggle"),
                 shown.get() ? ui::component(worker) : ui::Node(),
                 p().id("late-writes")(std::to_string(kLateWrites.get())));
}

}  // namespace ui_test
