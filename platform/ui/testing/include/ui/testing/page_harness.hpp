#pragma once

// The page test kit: a component tree on a runtime of its own, rendered into a fake page, with UI jobs and worker
// jobs that run only when the test says so, on the test's thread. Pages are tested in C++ in milliseconds:
//
//     ui::testing::PageHarness page(JobEditPage, {.initial_path = "/usr/job/job_application/7"});
//     page.runtime().provide_root_context(UIState{...});
//     page.connect();                      // first render; the resources' work waits in `page.workers()`
//     page.settle();                       // runs it, and everything it posts back, until nothing is left
//     page.input("company", "Initech");    // an event: handlers and the render pass run at once
//     page.click("save");
//     page.settle();
//     EXPECT_EQ(page.text("toast-message"), "Saved");

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ui/runtime.hpp"
#include "ui/task.hpp"
#include "ui/testing/dom.hpp"
#include "ui/testing/fake_page.hpp"

namespace ui::testing {

// UI-thread jobs, run by the test. Posted from any thread: a test may give the runtime real workers. Time passes
// only when the test says so: a job posted for later waits among the timers until run_timer().
class ManualDispatcher final : public Dispatcher {
public:
    void post(std::function<void()> job) override;
    void post_after(std::chrono::milliseconds delay, std::function<void()> job) override;
    // The oldest timer falls due: its job runs. False when there was none.
    bool run_timer();
    [[nodiscard]] std::size_t timers() const;
    // Runs jobs, and the jobs they post, until none is left.
    void run_all();
    // Runs the oldest job alone: the UI thread takes its jobs in order, and others may come between two. False when
    // there was none.
    bool run_oldest();
    [[nodiscard]] std::size_t pending() const;

private:
    // Takes the first job of `queue` and runs it; false when there was none.
    bool run_first(std::deque<std::function<void()>>& queue);

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    std::deque<std::function<void()>> timers_;
};

// Worker jobs (`ui::background`), kept until the test runs them: in order, or the newest first to show that a
// stale result is dropped.
class ManualWorkers final : public Workers {
public:
    void submit(std::function<void()> job) override { jobs_.push_back(std::move(job)); }
    [[nodiscard]] std::size_t pending() const { return jobs_.size(); }
    void run_oldest();
    void run_newest();
    // Runs the job at `index` (0: the oldest) alone: a pool answers in any order.
    void run_at(std::size_t index);
    void run_all();

private:
    std::deque<std::function<void()>> jobs_;
};

// The order in which settle_in_order runs the queued worker jobs.
enum class WorkOrder : std::uint8_t { OldestFirst, NewestFirst };

struct HarnessOptions {
    std::string initial_path = "/";
    // Runtime::hold_batches_for_work, off by default: a page test then sees each pass at once.
    std::chrono::milliseconds hold_batches_for_work{0};
};

class PageHarness {
public:
    explicit PageHarness(Node (*root)(), HarnessOptions options = {});

    // The page connects: the first render and the UI jobs it posts. Worker jobs wait for settle().
    void connect();
    // Runs UI jobs and worker jobs, answers evals and lets the timers fall due, until nothing is left.
    void settle();
    // Runs the queued worker jobs one at a time in `order`, each followed by the UI jobs it posts, then settles.
    void settle_in_order(WorkOrder order);
    // One step of the page's work in an order drawn from `random`: any queued worker job, the oldest UI job or the
    // oldest timer (evals are answered first). False when nothing was left to run.
    bool run_one_at_random(std::mt19937& random);
    // One to four such steps, as many as `random` draws: some of the work lands, the rest is still on its way.
    void run_some_at_random(std::mt19937& random);
    // Runs such steps until nothing is left: the work of a page whose worker answers come back in any order.
    void settle_at_random(std::mt19937& random);
    // The UI jobs queued, then one worker job drawn from `random` and the UI job of its answer alone: the batch that
    // shows what the answer changed waits, so an event fired now meets the page as it was before the answer. False
    // when no worker job was queued.
    bool answer_one_unshown(std::mt19937& random);

    // Events raised by the element with the id attribute `html_id`, as the page script sends them: each is handled
    // with its render pass at once; click, input, change, submit and keydown also reach the listening ancestors.
    void fire(const std::string& html_id, std::string name, std::string value = {}, std::string key = {});
    // The same for an element found by a query.
    void fire(const DomNode& element, std::string name, std::string value = {}, std::string key = {});
    void click(const std::string& html_id) { fire(html_id, "click"); }
    void click(const DomNode& element) { fire(element, "click"); }
    void input(const std::string& html_id, std::string value) { fire(html_id, "input", std::move(value)); }
    void input(const DomNode& element, std::string value) { fire(element, "input", std::move(value)); }
    void change(const std::string& html_id, std::string value) { fire(html_id, "change", std::move(value)); }
    void change(const DomNode& element, std::string value) { fire(element, "change", std::move(value)); }
    void check(const std::string& html_id, bool on) { fire(html_id, "change", on ? "true" : "false"); }
    void submit(const std::string& html_id) { fire(html_id, "submit"); }
    void keydown(const std::string& html_id, std::string key) { fire(html_id, "keydown", {}, std::move(key)); }
    // What the browser does for a submit button whose checks passed: its click, then its form's submit.
    void press(const DomNode& button);

    // What the page shows.
    [[nodiscard]] std::string body_html() const { return page_.body_html(); }
    [[nodiscard]] std::string text(const std::string& html_id) const;
    [[nodiscard]] bool has(const std::string& html_id) const { return page_.find(html_id) != 0; }
    // A DOM property of the element ("value", "checked", "selected"); "" when it has none.
    [[nodiscard]] std::string property(const std::string& html_id, const std::string& name) const;
    // The scripts of the evals sent so far, in order.
    [[nodiscard]] std::vector<std::string> scripts() const;

    // The elements of the page that match, in document order; the first of them, which must be there.
    [[nodiscard]] std::vector<const DomNode*> all(const Match& match) const { return all_within(page_.body(), match); }
    [[nodiscard]] const DomNode& first(const Match& match) const;
    // The element with the id attribute `html_id`, which must be there.
    [[nodiscard]] const DomNode& element(const std::string& html_id) const;
    // The button showing `text`.
    [[nodiscard]] const DomNode& button(std::string_view text) const {
        return first(by_text("button", std::string(text)));
    }
    // The input, select or textarea beside the label showing `caption` (both in the label's parent).
    [[nodiscard]] const DomNode& control(std::string_view caption) const;
    // The body rows of the page's tables, each cell as its text.
    [[nodiscard]] std::vector<std::vector<std::string>> table() const { return table_texts(page_.body()); }

    // How settle() answers each eval; by default every script gives `null`.
    void answer_evals_with(std::function<EvalResult(std::string_view script)> answer) {
        answer_eval_ = std::move(answer);
    }

    // The parts a test drives by hand: the runtime (its root context, its error handler), the UI and worker jobs
    // waiting, and the page as the runtime's messages left it.
    [[nodiscard]] Runtime& runtime() { return runtime_; }
    [[nodiscard]] ManualDispatcher& dispatcher() { return dispatcher_; }
    [[nodiscard]] ManualWorkers& workers() { return workers_; }
    [[nodiscard]] const FakePage& page() const { return page_; }

private:
    bool answer_evals();

    std::function<EvalResult(std::string_view script)> answer_eval_ = [](std::string_view) {
        return EvalResult(std::string("null"));
    };
    ManualDispatcher dispatcher_;
    ManualWorkers workers_;
    FakePage page_;
    Runtime runtime_;
    std::size_t answered_ = 0;
};

}  // namespace ui::testing
