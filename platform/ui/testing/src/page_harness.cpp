/*
 * Drives a page under test step by step: UI jobs, timers and worker jobs wait in queues until a
 * harness method runs them. Events go to the runtime for the elements that listen, and the UI jobs
 * are then drained so that look-ups see the result. Settling works through UI jobs, evals, worker
 * jobs and timers until none is left, either in a fixed order or by draws from a seeded generator.
 * Look-ups that return a node throw when nothing matches, while text and property give an empty
 * string.
 */
#include "ui/testing/page_harness.hpp"

#include "ui/testing/seeds.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace ui::testing {

namespace {

// An event with a name outside this list reaches its target alone, because fire then stops
// climbing after the first node.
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

// The delay is dropped: timers run in the order they were posted, whatever their delays, and only
// through run_timer. A timer posted with 10 ms after one with 20 ms still runs second.
void ManualDispatcher::post_after(std::chrono::milliseconds /*delay*/, std::function<void()> job) {
    std::lock_guard lock(mutex_);
    timers_.push_back(std::move(job));
}

bool ManualDispatcher::run_timer() {
    return run_first(timers_);
}

std::size_t ManualDispatcher::timers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

// Jobs posted by a running job are run too, so this returns only once a job leaves the queue
// empty. Timers are not touched.
void ManualDispatcher::run_all() {
    while (run_oldest()) {
    }
}

std::size_t ManualDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

bool ManualDispatcher::run_oldest() {
    return run_first(jobs_);
}

bool ManualDispatcher::run_first(std::deque<std::function<void()>>& queue) {
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (queue.empty())
            return false;
        job = std::move(queue.front());
        queue.pop_front();
    }
    // Run unlocked: the job may post.
    job();
    return true;
}

void ManualWorkers::run_at(std::size_t index) {
    // An index past the end does nothing, which also covers run_oldest on an empty list.
    if (index >= jobs_.size())
        return;
    // The job is moved out and erased before it runs, so a job that adds work to jobs_ cannot
    // disturb the function being called.
    auto job = std::move(jobs_[index]);
    jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(index));
    job();
}

void ManualWorkers::run_oldest() {
    run_at(0);
}

void ManualWorkers::run_newest() {
    if (!jobs_.empty())
        run_at(jobs_.size() - 1);
}

void ManualWorkers::run_all() {
    while (!jobs_.empty())
        run_at(0);
}

PageHarness::PageHarness(Node (*root)(), HarnessOptions options) : runtime_(root, dispatcher_, page_) {
    runtime_.set_workers(workers_);
    runtime_.set_initial_path(std::move(options.initial_path));
    runtime_.hold_batches_for_work(options.hold_batches_for_work);
}

void PageHarness::connect() {
    runtime_.page_connected();
    dispatcher_.run_all();
}

// Each round drains the UI jobs, then takes the first source that has something: unanswered evals,
// worker jobs, one timer. Timers come last and singly, so whatever one timer sets going is
// finished before the next one fires. A round that finds nothing ends the loop.
void PageHarness::settle() {
    // A page whose work never ends (a resource that restarts itself) is a fault of the page: say so.
    for (int round = 0; round < 10000; ++round) {
        dispatcher_.run_all();
        if (answer_evals())
            continue;
        if (workers_.pending() > 0)
            workers_.run_all();
        else if (!dispatcher_.run_timer())
            return;
    }
    std::fputs("ui::testing: the page did not settle after 10000 rounds of work\n", stderr);
    std::abort();
}

// The order governs worker jobs only, and each answer's UI jobs run before the next worker job is
// chosen. With A, B and C waiting and no new work, NewestFirst gives C, B, A. The final settle
// deals with evals and timers.
void PageHarness::settle_in_order(WorkOrder order) {
    while (workers_.pending() > 0) {
        if (order == WorkOrder::NewestFirst)
            workers_.run_newest();
        else
            workers_.run_oldest();
        dispatcher_.run_all();
    }
    settle();
}

bool PageHarness::run_one_at_random(std::mt19937& random) {
    if (answer_evals())
        return true;
    // The UI queue and the timers count as one choice each, since only their oldest entry may run,
    // while every worker job is a choice of its own. With three worker jobs, a UI job and a timer
    // there are 5 choices: 0 to 2 run that worker job, 3 the UI job, 4 the timer. Without a UI
    // job, 3 falls through to the timer.
    const std::size_t ui_jobs = dispatcher_.pending() > 0 ? 1 : 0;
    const std::size_t timers = dispatcher_.timers() > 0 ? 1 : 0;
    const std::size_t choices = workers_.pending() + ui_jobs + timers;
    if (choices == 0)
        return false;
    const std::size_t pick = draw(random, choices);
    if (pick < workers_.pending())
        workers_.run_at(pick);
    else if (pick == workers_.pending() && ui_jobs == 1)
        dispatcher_.run_oldest();
    else
        dispatcher_.run_timer();
    return true;
}

void PageHarness::run_some_at_random(std::mt19937& random) {
    // The draw gives 0 to 3, so one to four steps are tried; steps after the work has run out do
    // nothing.
    for (std::size_t run = draw(random, 4) + 1; run > 0; --run)
        run_one_at_random(random);
}

void PageHarness::settle_at_random(std::mt19937& random) {
    for (int step = 0; step < 100000; ++step)
        if (!run_one_at_random(random))
            return;
    std::fputs("ui::testing: the page did not settle after 100000 steps of work\n", stderr);
    std::abort();
}

// Stops between a worker's answer and what follows from it: the UI queue is emptied first, so the
// single UI job run at the end is the first one the worker job posted, and later ones stay queued.
bool PageHarness::answer_one_unshown(std::mt19937& random) {
    dispatcher_.run_all();
    if (workers_.pending() == 0)
        return false;
    workers_.run_at(draw(random, workers_.pending()));
    dispatcher_.run_oldest();
    return true;
}

// answered_ counts the evals already answered, so each is answered once. Without an answer
// function this returns false and the evals stay open, which lets settle finish.
bool PageHarness::answer_evals() {
    if (!answer_eval_ || answered_ == page_.evals().size())
        return false;
    nlohmann::json messages = nlohmann::json::array();
    for (; answered_ < page_.evals().size(); ++answered_) {
        const auto& [id, script] = page_.evals()[answered_];
        const auto result = answer_eval_(script);
        // An eval with id 7 whose answer is 2 becomes ["v",7,true,2]; a failed one carries false
        // and the error's text.
        messages.push_back({"v", id, result.has_value(), result ? result.value() : result.error().text()});
    }
    runtime_.receive(messages.dump());
    return true;
}

void PageHarness::fire(const std::string& html_id, std::string name, std::string value, std::string key) {
    fire(element(html_id), std::move(name), std::move(value), std::move(key));
}

void PageHarness::fire(const DomNode& target, std::string name, std::string value, std::string key) {
    // The listeners are found before any handler runs, as in the browser; only listeners send events.
    std::vector<std::uint32_t> listening;
    for (const auto* node = &target; node; node = bubbles(name) ? node->parent : nullptr) {
        if (listens(*node, name))
            listening.push_back(node->id);
    }
    // Handlers run from the target outwards, each with its own copy of the event. The UI jobs they
    // post wait until the last of them has run.
    for (const auto element : listening)
        runtime_.dispatch_event(element, Event{name, value, key, {}});
    dispatcher_.run_all();
}

// The form is looked up before anything is fired, so a button outside a form throws without having
// been clicked. The click comes first, then the submit on the nearest enclosing form.
void PageHarness::press(const DomNode& button) {
    const DomNode* form = &button;
    while (form != nullptr && form->tag != "form")
        form = form->parent;
    if (form == nullptr)
        throw std::logic_error("ui::testing: the button \"" + text_of(button) + "\" is in no form");
    click(button);
    fire(*form, "submit");
}

// A missing element and one without text both give an empty string; element() tells them apart by
// throwing.
std::string PageHarness::text(const std::string& html_id) const {
    const auto* node = page_.node(page_.find(html_id));
    return node ? text_of(*node) : std::string();
}

std::string PageHarness::property(const std::string& html_id, const std::string& name) const {
    const auto* node = page_.node(page_.find(html_id));
    return node ? property_of(*node, name) : std::string();
}

const DomNode& PageHarness::first(const Match& match) const {
    const auto found = all(match);
    if (found.empty())
        throw std::logic_error("ui::testing: no element of the page matches");
    return *found.front();
}

const DomNode& PageHarness::element(const std::string& html_id) const {
    const auto* node = page_.node(page_.find(html_id));
    if (node == nullptr)
        throw std::logic_error("ui::testing: no element with id \"" + html_id + "\" in the page");
    return *node;
}

// The control is found by position, as the first one inside the label's parent. A label whose
// parent holds none is passed over for the next label with the same caption.
const DomNode& PageHarness::control(std::string_view caption) const {
    const auto is_control = [](const DomNode& n) {
        return n.tag == "input" || n.tag == "select" || n.tag == "textarea";
    };
    for (const DomNode* label : all(by_text("label", std::string(caption)))) {
        if (const auto controls = all_within(*label->parent, is_control); !controls.empty())
            return *controls.front();
    }
    throw std::logic_error("ui::testing: no control labelled \"" + std::string(caption) + "\" in the page");
}

std::vector<std::string> PageHarness::scripts() const {
    std::vector<std::string> out;
    for (const auto& [id, script] : page_.evals())
        out.push_back(script);
    return out;
}

}  // namespace ui::testing
