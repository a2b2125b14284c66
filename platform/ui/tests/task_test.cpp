/*
 * Checks how tasks and resources behave when their work is overtaken, fails or loses its page.
 * Work started with ui::background is queued on the harness's workers until the test runs it,
 * which lets a test pick the order in which results arrive; its result then resumes the task on
 * the dispatcher. Two tests put in the real shared pools instead, because they need work that is
 * truly running on a thread. Components publish their signals through variables of this file, so
 * these are usable only once the page has rendered, and counters are reset at the start of a test.
 */
#include <gtest/gtest.h>

#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/task.hpp"
#include "ui/testing/page_harness.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <stop_token>
#include <thread>

using namespace ui::html;
using ui::testing::PageHarness;

namespace {

std::optional<ui::Signal<int>> query;
int loads_started = 0;

ui::Task<std::string> load(int value) {
    // Counts runs begun, whether or not their result is ever used.
    ++loads_started;
    auto result = co_await ui::background([](int v) { return "result " + std::to_string(v); }, value);
    co_return result;
}

ui::Node resource_page() {
    auto q = ui::use_signal(0);
    query = q;
    // The signal is handed over as an argument and read inside the factory, so a new value starts
    // a new run without the lambda capturing anything.
    auto loaded = ui::use_resource<std::string>([](ui::Signal<int> read) { return load(read.get()); }, q);
    return p().id("out")(loaded.pending() ? std::string("pending") : std::string(""), loaded.value().value_or("none"));
}

TEST(Resource, a_newer_run_wins_over_a_slower_older_one) {
    loads_started = 0;
    PageHarness harness(resource_page);
    harness.connect();
    EXPECT_EQ(harness.body_html(), "<p id=\"out\">pendingnone</p>");
    harness.settle();
    EXPECT_EQ(harness.body_html(), "<p id=\"out\">result 0</p>");

    query->set(1);  // its work finishes last
    // Flushing between the two sets gives each value a run of its own, so two pieces of work are
    // queued when the newest is picked. With the first load that makes three.
    harness.dispatcher().run_all();
    query->set(2);
    harness.dispatcher().run_all();
    harness.workers().run_newest();
    harness.dispatcher().run_all();
    EXPECT_EQ(harness.body_html(), "<p id=\"out\">result 2</p>");
    // Runs whatever is left of the older load; "result 1" must not replace "result 2".
    harness.settle();
    EXPECT_EQ(harness.body_html(), "<p id=\"out\">result 2</p>");
    EXPECT_EQ(loads_started, 3);
}

// An edit page that stays mounted while the id it shows changes.
ui::Task<std::string> load_record(std::string id) {
    // The id is a by-value parameter, so the coroutine's frame keeps it across the await even when
    // the props it came from have changed.
    auto text = co_await ui::background([](const std::string& key) { return "record " + key; }, id);
    co_return text;
}

struct EditProps {
    std::string id;
    bool operator==(const EditProps&) const = default;
};

ui::Node edit_page(const EditProps& props) {
    // The id is a plain value here, not a signal: the resource restarts because the component
    // renders with another argument.
    auto record = ui::use_resource<std::string>(load_record, props.id);
    return p().id("record")(record.value().value_or("none"));
}

std::optional<ui::Signal<std::string>> shown_id;

ui::Node edit_host() {
    auto id = ui::use_signal(std::string("A"));
    shown_id = id;
    return div()(ui::component(edit_page, EditProps{id.get()}));
}

TEST(Resource, a_changed_argument_restarts_it_and_the_older_run_never_writes) {
    PageHarness harness(edit_host);
    harness.connect();
    shown_id->set("B");
    harness.dispatcher().run_all();
    // A's work has not run yet and still sits in the queue beside B's, so B's can be made to
    // finish first.
    ASSERT_EQ(harness.workers().pending(), 2U);
    harness.workers().run_newest();  // B's
    harness.dispatcher().run_all();
    EXPECT_EQ(harness.body_html(), "<div><p id=\"record\">record B</p></div>");
    harness.settle();  // A's, late
    EXPECT_EQ(harness.body_html(), "<div><p id=\"record\">record B</p></div>");
}

// A search that runs until it is stopped (term 1), and one that answers at once (any other term).
std::atomic<int> searches_running{0};
// Counts only searches that saw the stop request; one that merely ran out of time is left out.
// Both counters are atomic as worker threads write them.
std::atomic<int> searches_stopped{0};

// The stop token is supplied by ui::background, as the caller passes only the term. The ten
// seconds bound the loop, so a stop that never comes fails the test and does not hang it.
std::string search_until_stopped(std::stop_token stop, int term) {
    if (term != 1)
        return "found " + std::to_string(term);
    ++searches_running;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (stop.stop_requested())
        ++searches_stopped;
    return "stale " + std::to_string(term);
}

ui::Task<std::string> search(int term) {
    auto found = co_await ui::background(search_until_stopped, term);
    co_return found;
}

std::optional<ui::Signal<int>> search_term;
std::optional<ui::Signal<bool>> show_search;

ui::Node search_page() {
    auto term = ui::use_signal(1);
    search_term = term;
    auto found = ui::use_resource<std::string>([](ui::Signal<int> typed) { return search(typed.get()); }, term);
    return p().id("found")(found.value().value_or("none"));
}

ui::Node search_host() {
    auto shown = ui::use_signal(true);
    show_search = shown;
    return div()(shown.get() ? ui::component(search_page) : ui::Node());
}

TEST(Resource, stale_work_is_stopped_while_it_runs_and_its_result_never_shows) {
    // The steps are plain function pointers, which works because their lambdas capture nothing and
    // reach the signals through this file's variables.
    struct Case {
        const char* name;
        void (*make_stale)();
        const char* shown;
    };
    const Case cases[] = {
        {"a newer term restarts the resource", [] { search_term->set(2); }, "<div><p id=\"found\">found 2</p></div>"},
        {"the page is left", [] { show_search->set(false); }, "<div></div>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        searches_running = 0;
        searches_stopped = 0;
        PageHarness harness(search_host);
        // A search must be running on a thread of its own while the test goes on, which the
        // harness's own workers do not offer. The pools are set before connecting, since the first
        // render already starts the search.
        harness.runtime().set_workers(ui::shared_workers(), ui::shared_network_workers());
        harness.connect();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits until the search is inside its loop; made stale earlier, it might still be queued
        // and would not count as stopped.
        while (searches_running == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(searches_running, 1);

        c.make_stale();
        harness.dispatcher().run_all();  // the flush ends the search's task
        // The order matters: the flush requests the stop, this waits for the workers to finish,
        // and the next run of the dispatcher delivers their results, such as "found 2".
        ui::wait_for_background_work();
        harness.dispatcher().run_all();
        EXPECT_EQ(searches_stopped, 1);
        EXPECT_EQ(harness.body_html(), c.shown);
    }
}

base::Result<int> digit(char c) {
    if (c < '0' || c > '9')
        return base::Error(std::string("not a digit: ") + c);
    return c - '0';
}

// Sums the digits, then doubles the sum on a worker; the first error ends the task.
ui::Task<base::Result<int>> doubled_sum(std::string text) {
    // For "123" the sum is 6, the worker gives 12 and the task returns 13. For "1x3" CO_TRY
    // returns the error at the x, so the 3 is not read and no work is queued.
    int sum = 0;
    for (const char c : text)
        sum += CO_TRY(digit(c));
    auto doubled = co_await ui::background([](int value) { return base::Result<int>(2 * value); }, sum);
    co_return CO_TRY(std::move(doubled)) + 1;
}

// Both outcomes end up as text in one signal. The parameters are by value because the task
// outlives the click handler that starts it.
ui::Task<> sum_into(std::string text, ui::Signal<std::string> out) {
    auto result = co_await doubled_sum(text);
    out.set(result ? std::to_string(*result) : result.error().text());
}

std::optional<ui::Signal<std::string>> sum_text;

ui::Node summing() {
    auto out = ui::use_signal(std::string());
    sum_text = out;
    return button().id("sum").on_click([out](const ui::Event& event) { ui::spawn(sum_into(event.value, out)); })(
        out.get());
}

TEST(Task, co_try_returns_the_first_error_of_a_task) {
    PageHarness harness(summing);
    harness.connect();
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case& c : {Case{"123", "13"}, Case{"1x3", "not a digit: x"}}) {
        SCOPED_TRACE(c.text);
        harness.fire("sum", "click", c.text);
        harness.settle();
        EXPECT_EQ(sum_text->peek(), c.shown);
    }
}

std::optional<ui::Signal<bool>> show_worker;
std::optional<ui::Signal<std::string>> outside;
int worker_runs = 0;

ui::Task<> write_later(ui::Signal<std::string> target) {
    // The count shows whether the work ran, the write below whether the task went on after it; the
    // two tests expect different answers to both.
    co_await ui::background([] { return ++worker_runs; });
    target.set("written");  // only for a task whose scope has not ended
}

// Must be set before the worker renders, as its hook calls it at once.
void (*worker_spawn)(ui::Task<>) = nullptr;  // how the worker starts its task

ui::Node worker() {
    ui::use_hook([] {
        // Spawned while the component renders, so the task belongs to the component's scope;
        // leaving the page is what ends a plain task.
        worker_spawn(write_later(*outside));
        return true;
    });
    return p()("working");
}

ui::Node worker_host() {
    auto shown = ui::use_signal(true);
    show_worker = shown;
    return div()(shown.get() ? ui::component(worker) : ui::Node());
}

// A page whose task, started with `spawn`, waits for its work, left before that work runs; then all is run.
void leave_the_worker_while_its_task_waits(void (*spawn)(ui::Task<>)) {
    worker_runs = 0;
    worker_spawn = spawn;
    // Made outside any component, so it outlives the page and can still be read once the harness
    // is gone.
    outside.emplace(std::string("untouched"));
    PageHarness harness(worker_host);
    harness.connect();
    show_worker->set(false);
    // This flush unmounts the worker while its work is still queued; only then does settle run
    // what remains.
    harness.dispatcher().run_all();
    harness.settle();
}

TEST(Task, a_task_of_a_page_that_was_left_ends_and_writes_nothing) {
    leave_the_worker_while_its_task_waits(ui::spawn);
    EXPECT_EQ(worker_runs, 0) << "work queued for a task that is gone does not run";
    EXPECT_EQ(outside->peek(), "untouched");
}

TEST(Task, a_lasting_task_runs_to_its_end_after_its_page_was_left) {
    leave_the_worker_while_its_task_waits(ui::spawn_lasting);
    EXPECT_EQ(worker_runs, 1);
    EXPECT_EQ(outside->peek(), "written");
}

// Work that waits on a host, held until the test lets it go.
std::promise<void> release_hosts;
// Shared, because several worker threads wait on the one promise.
std::shared_future<void> hosts_gate;
std::atomic<int> host_waits_started{0};
std::atomic<bool> local_work_done{false};
// Has to match the thread count of the shared network pool, as the test expects exactly this many
// waits to start while the gate is closed.
constexpr int kNetworkThreads = 8;

ui::Task<> wait_on_host() {
    co_await ui::background_on(ui::Pool::Network, [] {
        ++host_waits_started;
        // Blocks the pool's thread itself, so each wait keeps one thread busy until the promise is
        // set.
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
        // Spawned after the 16 waits: on the same pool it would be stuck behind them and the test
        // would time out.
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
    // A promise can be fulfilled only once, so each run of the test needs a fresh one with its own
    // future.
    release_hosts = std::promise<void>();
    hosts_gate = release_hosts.get_future().share();
    host_waits_started = 0;
    local_work_done = false;
    PageHarness harness(waiters_host);
    harness.runtime().set_workers(ui::shared_workers(), ui::shared_network_workers());
    harness.connect();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Leaves when the local work is done and 8 waits have started, with the other 8 queued; the
    // deadline turns a stuck pool into a failed check.
    while (!(local_work_done && host_waits_started == kNetworkThreads) && std::chrono::steady_clock::now() < deadline) {
        harness.dispatcher().run_all();
        std::this_thread::yield();
    }
    EXPECT_TRUE(local_work_done) << "the work pool is not the network pool";
    EXPECT_EQ(host_waits_started, kNetworkThreads);

    // Leaving the page: the queued half never starts, the running half ends as it may.
    show_waiters->set(false);
    // The flush has to come before the release: it ends the tasks whose work is queued. Released
    // first, the threads would be free to take up the queued half, and the count could pass 8.
    harness.dispatcher().run_all();
    release_hosts.set_value();
    ui::wait_for_background_work();
    EXPECT_EQ(host_waits_started, kNetworkThreads);
}

std::vector<std::string> eval_results;

ui::Task<> two_evals() {
    // The second script is sent only after the first is answered, which fixes the order of the
    // scripts and of the results.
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
    PageHarness harness(evaluating);
    // Set before connecting, so that an answer is ready for the first script. Every script other
    // than "1+1" gets the error.
    harness.answer_evals_with([](std::string_view script) {
        return script == "1+1" ? ui::EvalResult(std::string("2")) : ui::EvalResult(base::Error("boom"));
    });
    harness.connect();
    harness.settle();
    EXPECT_EQ(harness.scripts(), (std::vector<std::string>{"1+1", "throw 1"}));
    EXPECT_EQ(eval_results, (std::vector<std::string>{"ok 2", "error boom"}));
}

}  // namespace
