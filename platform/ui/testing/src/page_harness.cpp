#include "ui/testing/page_harness.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ui::testing {

namespace {

std::function<void()> take(std::deque<std::function<void()>>& jobs, bool newest) {
    auto job = std::move(newest ? jobs.back() : jobs.front());
    if (newest) {
        jobs.pop_back();
    } else {
        jobs.pop_front();
    }
    return job;
}

bool bubbles(std::string_view name) {
    return name == "click" || name == "input" || name == "change" || name == "submit" || name == "keydown";
}

bool listens(const FakePage::DomNode& node, const std::string& name) {
    for (const auto& listener : node.listeners) {
        if (listener == name)
            return true;
    }
    return false;
}

}  // namespace

void ManualDispatcher::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

void ManualDispatcher::run_all() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty())
                return;
            job = take(jobs_, false);
        }
        job();
    }
}

std::size_t ManualDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void ManualWorkers::run_oldest() {
    if (!jobs_.empty())
        take(jobs_, false)();
}

void ManualWorkers::run_newest() {
    if (!jobs_.empty())
        take(jobs_, true)();
}

void ManualWorkers::run_all() {
    while (!jobs_.empty())
        take(jobs_, false)();
}

PageHarness::PageHarness(Node (*root)(), HarnessOptions options) : runtime(root, dispatcher, page) {
    runtime.set_workers(workers);
    runtime.set_initial_path(std::move(options.initial_path));
}

void PageHarness::connect() {
    runtime.page_connected();
    dispatcher.run_all();
}

void PageHarness::settle() {
    // A page whose work never ends (a resource that restarts itself) is a fault of the page: say so.
    for (int round = 0; round < 10000; ++round) {
        dispatcher.run_all();
        if (answer_evals())
            continue;
        if (workers.pending() == 0)
            return;
        workers.run_all();
    }
    std::fputs("ui::testing: the page did not settle after 10000 rounds of work\n", stderr);
    std::abort();
}

bool PageHarness::answer_evals() {
    if (!answer_eval || answered_ == page.evals.size())
        return false;
    nlohmann::json messages = nlohmann::json::array();
    for (; answered_ < page.evals.size(); ++answered_) {
        const auto& [id, script] = page.evals[answered_];
        const auto result = answer_eval(script);
        messages.push_back({"v", id, result.has_value(), result ? result.value() : result.error().text()});
    }
    runtime.receive(messages.dump());
    return true;
}

void PageHarness::fire(const std::string& html_id, std::string name, std::string value, std::string key) {
    const auto target = page.find(html_id);
    if (target == 0) {
        std::fprintf(stderr, "ui::testing: no element with id \"%s\" in the page\n", html_id.c_str());
        std::abort();
    }
    fire_at(target, std::move(name), std::move(value), std::move(key));
}

void PageHarness::fire_at(std::uint32_t target, std::string name, std::string value, std::string key) {
    // The listeners are found before any handler runs, as in the browser; only listeners send events.
    std::vector<std::uint32_t> listening;
    for (const auto* node = page.node(target); node; node = bubbles(name) ? node->parent : nullptr) {
        if (listens(*node, name))
            listening.push_back(node->id);
    }
    for (const auto element : listening)
        runtime.dispatch_event(element, Event{name, value, key, {}});
    dispatcher.run_all();
}

std::string PageHarness::property(const std::string& html_id, const std::string& name) const {
    const auto* node = page.node(page.find(html_id));
    if (!node)
        return {};
    const auto found = node->props.find(name);
    return found == node->props.end() ? std::string() : found->second;
}

std::vector<std::string> PageHarness::scripts() const {
    std::vector<std::string> out;
    for (const auto& [id, script] : page.evals)
        out.push_back(script);
    return out;
}

}  // namespace ui::testing
