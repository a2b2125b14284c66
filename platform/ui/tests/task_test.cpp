#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "harness.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/task.hpp"

using namespace ui::html;
using ui::testing::Harness;

namespace {

// Waits (bounded) until the worker pool has posted back, then runs what it posted.
void settle(Harness& harness, const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        harness.dispatcher.run_all();
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    harness.dispatcher.run_all();
}

std::optional<ui::Signal<int>> query;
std::promise<void> release_slow;
std::shared_future<void> slow_gate;
std::atomic<int> loads_started{0};

ui::Task<std::string> load(int value) {
    ++loads_started;
    // The first query waits until the test lets it go, so the second one finishes first.
    auto result = co_await ui::background(
        [](int v) {
            if (v == 1)
                slow_gate.wait();
            return "result " + std::to_string(v);
        },
        value);
    co_return result;
}

ui::Node resource_page() {
    auto q = ui::use_signal(0);
    query = q;
    auto loaded = ui::use_resource<std::string>([q] { return load(q.get()); });
    return p().id("out")(loaded.pending() ? std::string("pending") : std::string(""), loaded.value().value_or("none"));
}

TEST(Resource, a_newer_run_wins_over_a_slower_older_one) {
    release_slow = std::promise<void>();
    slow_gate = release_slow.get_future().share();
    loads_started = 0;
    Harness harness(resource_page);
    harness.connect();
    settle(harness, [&] { return harness.page.body_html().find("result 0") != std::string::npos; });
    EXPECT_EQ(harness.page.body_html(), "<p id=\"out\">result 0</p>");

    query->set(1);  // slow
    harness.dispatcher.run_all();
    query->set(2);  // fast
    settle(harness, [&] { return harness.page.body_html().find("result 2") != std::string::npos; });
    release_slow.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    harness.dispatcher.run_all();
    EXPECT_EQ(harness.page.body_html(), "<p id=\"out\">result 2</p>");
    EXPECT_EQ(loads_started, 3);
}

std::optional<ui::Signal<bool>> show_worker;
std::optional<ui::Signal<std::string>> outside;
std::atomic<bool> worker_finished{false};
// Held until the page was left: a worker that finished first would be a different case.
std::promise<void> release_worker;
std::shared_future<void> worker_gate;

ui::Task<> write_later(ui::Signal<std::string> target) {
    co_await ui::background([] {
        worker_gate.wait();
        worker_finished = true;
        return true;
    });
    target.set("written");  // must never run: the scope has ended
}

ui::Node worker() {
    ui::use_hook([] {
        ui::spawn(write_later(*outside));
        return true;
    });
    return p()("working");
}

ui::Node worker_host() {
    auto shown = ui::use_signal(true);
    show_worker = shown;
    return div()(shown.get() ? ui::component(worker) : ui::Node());
}

TEST(Task, a_task_of_a_page_that_was_left_ends_and_writes_nothing) {
    worker_finished = false;
    release_worker = std::promise<void>();
    worker_gate = release_worker.get_future().share();
    outside.emplace(std::string("untouched"));
    Harness harness(worker_host);
    harness.connect();
    show_worker->set(false);
    harness.dispatcher.run_all();
    release_worker.set_value();
    settle(harness, [] { return worker_finished.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    harness.dispatcher.run_all();
    EXPECT_EQ(outside->peek(), "untouched");
}

// Work that waits on a host, held until the test lets it go.
std::promise<void> release_hosts;
std::shared_future<void> hosts_gate;
std::atomic<int> host_waits_started{0};
std::atomic<bool> local_work_done{false};
constexpr int kNetworkThreads = 8;

ui::Task<> wait_on_host() {
    co_await ui::background_on(ui::Pool::Network, [] {
        ++host_waits_started;
        hosts_gate.wait();
        return true;
    });
}

ui::Task<> local_work() {
    co_await ui::background([] {
        local_work_done = true;
        return true;
    });
}

std::optional<ui::Signal<bool>> show_waiters;

ui::Node waiters() {
    ui::use_hook([] {
        // Twice as many as the network pool has threads: half of them wait in its queue.
        for (int i = 0; i < 2 * kNetworkThreads; ++i)
            ui::spawn(wait_on_host());
        ui::spawn(local_work());
        return true;
    });
    return p()("waiting");
}

ui::Node waiters_host() {
    auto shown = ui::use_signal(true);
    show_waiters = shown;
    return div()(shown.get() ? ui::component(waiters) : ui::Node());
}

TEST(Task, network_work_neither_holds_up_local_work_nor_outlives_its_page_in_the_queue) {
    release_hosts = std::promise<void>();
    hosts_gate = release_hosts.get_future().share();
    host_waits_started = 0;
    local_work_done = false;
    Harness harness(waiters_host);
    harness.connect();
    settle(harness, [] { return local_work_done.load() && host_waits_started == kNetworkThreads; });
    EXPECT_TRUE(local_work_done) << "the work pool is not the network pool";
    EXPECT_EQ(host_waits_started, kNetworkThreads);

    // Leaving the page: the queued half never starts, the running half ends as it may.
    show_waiters->set(false);
    harness.dispatcher.run_all();
    release_hosts.set_value();
    ui::wait_for_background_work();
    EXPECT_EQ(host_waits_started, kNetworkThreads);
}

std::vector<std::string> eval_results;

ui::Task<> two_evals() {
    auto first = co_await ui::eval("1+1");
    eval_results.push_back(first ? "ok " + *first : "error " + first.error().text());
    auto second = co_await ui::eval("throw 1");
    eval_results.push_back(second ? "ok " + *second : "error " + second.error().text());
}

ui::Node evaluating() {
    ui::use_hook([] {
        ui::spawn(two_evals());
        return true;
    });
    return {};
}

TEST(Task, eval_results_and_errors_resume_the_awaiting_task) {
    eval_results.clear();
    Harness harness(evaluating);
    harness.connect();
    ASSERT_EQ(harness.page.evals.size(), 1U);
    harness.runtime.receive(R"([["v", )" + std::to_string(harness.page.evals[0].first) + R"(, true, "2"]])");
    harness.dispatcher.run_all();
    ASSERT_EQ(harness.page.evals.size(), 2U);
    harness.runtime.receive(R"([["v", )" + std::to_string(harness.page.evals[1].first) + R"(, false, "boom"]])");
    harness.dispatcher.run_all();
    EXPECT_EQ(eval_results, (std::vector<std::string>{"ok 2", "error boom"}));
}

}  // namespace
