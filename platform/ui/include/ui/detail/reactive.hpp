#pragma once

// The plumbing under signals, hooks, contexts and tasks. Pages use the headers one level up.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <stop_token>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace ui {

// The worker pools: Work for blocking work on this machine (files, SQLite), Network for work that waits on other
// hosts, so a slow or silent host never holds up a page's own work.
enum class Pool : std::uint8_t { Work, Network };

}  // namespace ui

namespace ui::detail {

class RuntimeImpl;
struct TaskState;
struct Scope;

// Something that reads signals and must hear when they change: a component scope or a resource.
struct Subscriber : std::enable_shared_from_this<Subscriber> {
    explicit Subscriber(RuntimeImpl& owner) : runtime(&owner) {}
    virtual ~Subscriber() = default;
    virtual void invalidate() = 0;

    RuntimeImpl* runtime;
    std::unordered_set<const void*> sources;  // signals already subscribed to
};

// The subscriber list every signal carries.
class SignalCore {
public:
    void track() const;   // subscribes whoever is rendering or running a resource now
    void notify() const;  // every write notifies, even an equal value

private:
    mutable std::vector<std::weak_ptr<Subscriber>> subscribers_;
};

// UI-thread state of the runtime that is active now.
RuntimeImpl& current_runtime();
// The rendering component's next hook slot; `type` and `where` must match the slot's at every render.
std::shared_ptr<void>& next_hook_slot(std::type_index type, const std::source_location& where);
std::shared_ptr<void>& global_slot(const void* key);
void provide_context(std::type_index type, std::shared_ptr<void> value);
std::shared_ptr<void> find_context(std::type_index type);
[[noreturn]] void fatal(std::string_view reason);

// A suspended task step, captured at an await on the UI thread; resumes only while its task lives.
class Resumption {
public:
    static Resumption capture(std::coroutine_handle<> handle);
    [[nodiscard]] bool alive() const;
    // From any thread: the task is over (done, or its scope ended), so nothing it waits for matters any more.
    [[nodiscard]] bool ended() const { return task_.expired(); }
    // From any thread: stopped once the task ends before it is done (a resource restarted, a page left).
    [[nodiscard]] const std::stop_token& stop_token() const { return stop_; }
    void resume() const;  // UI thread only
    // From any thread: on the UI thread, runs `deliver` and resumes, unless the task ended meanwhile.
    void post(std::function<void()> deliver) const;

private:
    std::weak_ptr<TaskState> task_;
    std::stop_token stop_;
    std::shared_ptr<struct PostGate> gate_;
    std::coroutine_handle<> handle_;
};

// Starts a task owned by `scope` (null: the scope running now); `tracker` (may be null) subscribes to what the
// task reads; `out` (may be null) receives a handle to cancel it.
void spawn_root(std::coroutine_handle<> handle, Scope* scope, Subscriber* tracker, std::weak_ptr<TaskState>* out);
Scope* current_scope();

// Makes `subscriber` track the signals read, with `scope` as the scope for contexts, until destroyed.
class TrackingGuard {
public:
    TrackingGuard(Subscriber* subscriber, Scope* scope);
    ~TrackingGuard();
    TrackingGuard(const TrackingGuard&) = delete;
    TrackingGuard& operator=(const TrackingGuard&) = delete;

private:
    Subscriber* previous_tracking_;
    Scope* previous_scope_;
};
void cancel_task(const std::weak_ptr<TaskState>& task);
void run_in_pool(Pool pool, std::function<void()> job);
void send_eval(std::string script, std::function<void(bool ok, std::string text)> done);

}  // namespace ui::detail
