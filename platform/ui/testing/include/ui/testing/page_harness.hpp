#pragma once

// The page test kit: a component tree on a runtime of its own, rendered into a fake page, with UI jobs and worker
// jobs that run only when the test says so, on the test's thread. Pages are tested in C++ in milliseconds:
//
//     ui::testing::PageHarness page(JobEditPage, {.initial_path = "/usr/job/job_application/7"});
//     page.runtime.provide_root_context(UIState{...});
//     page.connect();                      // first render; the resources' work waits in `page.workers`
//     page.settle();                       // runs it, and everything it posts back, until nothing is left
//     page.input("company", "Initech");    // an event: handlers and the render pass run at once
//     page.click("save");
//     page.settle();
//     EXPECT_EQ(page.text("toast-message"), "Saved");

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "ui/runtime.hpp"
#include "ui/task.hpp"
#include "ui/testing/fake_page.hpp"

namespace ui::testing {

// UI-thread jobs, run by the test. Posted from any thread: a test may give the runtime real workers.
class ManualDispatcher final : public Dispatcher {
public:
    void post(std::function<void()> job) override;
    // Runs jobs, and the jobs they post, until none is left.
    void run_all();
    [[nodiscard]] std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
};

// Worker jobs (`ui::background`), kept until the test runs them: in order, or the newest first to show that a
// stale result is dropped.
class ManualWorkers final : public Workers {
public:
    void submit(std::function<void()> job) override { jobs_.push_back(std::move(job)); }
    [[nodiscard]] std::size_t pending() const { return jobs_.size(); }
    void run_oldest();
    void run_newest();
    void run_all();

private:
    std::deque<std::function<void()>> jobs_;
};

struct HarnessOptions {
    std::string initial_path = "/";
};

class PageHarness {
public:
    explicit PageHarness(Node (*root)(), HarnessOptions options = {});

    // The page connects: the first render and the UI jobs it posts. Worker jobs wait for settle().
    void connect();
    // Runs UI jobs and worker jobs, and answers evals, until nothing is left.
    void settle();

    // Events raised by the element with the id attribute `html_id`, as the page script sends them: each is handled
    // with its render pass at once; click, input, change, submit and keydown also reach the listening ancestors.
    void fire(const std::string& html_id, std::string name, std::string value = {}, std::string key = {});
    // The same for an element found by its DOM id (`page.find_all`).
    void fire_at(std::uint32_t element, std::string name, std::string value = {}, std::string key = {});
    void click(const std::string& html_id) { fire(html_id, "click"); }
    void input(const std::string& html_id, std::string value) { fire(html_id, "input", std::move(value)); }
    void change(const std::string& html_id, std::string value) { fire(html_id, "change", std::move(value)); }
    void check(const std::string& html_id, bool on) { fire(html_id, "change", on ? "true" : "false"); }
    void submit(const std::string& html_id) { fire(html_id, "submit"); }
    void keydown(const std::string& html_id, std::string key) { fire(html_id, "keydown", {}, std::move(key)); }

    // What the page shows.
    [[nodiscard]] std::string body_html() const { return page.body_html(); }
    [[nodiscard]] std::string text(const std::string& html_id) const { return page.text(html_id); }
    [[nodiscard]] bool has(const std::string& html_id) const { return page.find(html_id) != 0; }
    // A DOM property of the element ("value", "checked", "selected"); "" when it has none.
    [[nodiscard]] std::string property(const std::string& html_id, const std::string& name) const;
    // The scripts of the evals sent so far, in order.
    [[nodiscard]] std::vector<std::string> scripts() const;

    // How settle() answers each eval; by default every script gives `null`.
    std::function<EvalResult(std::string_view script)> answer_eval = [](std::string_view) {
        return EvalResult(std::string("null"));
    };

    ManualDispatcher dispatcher;
    ManualWorkers workers;
    FakePage page;
    Runtime runtime;

private:
    bool answer_evals();
    std::size_t answered_ = 0;
};

}  // namespace ui::testing
