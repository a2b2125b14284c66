#pragma once

// The runtime of one page. Its work is split by concern:
//   scope.cpp     what runs now (the active runtime, tracking, hooks, contexts)
//   tasks.cpp     task scheduling (spawn, resume, cancel, evals)
//   runtime.cpp   the render loop (invalidation, passes, events, page connection, router state)
// The diff is the Reconciler's (reconciler.hpp), the message formats are page_protocol.hpp's.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mounted.hpp"
#include "page_protocol.hpp"
#include "reconciler.hpp"
#include "ui/detail/reactive.hpp"
#include "ui/router.hpp"
#include "ui/runtime.hpp"
#include "ui/signal.hpp"

namespace ui::detail {

// Lets worker threads post to the UI thread only while the runtime lives.
struct PostGate {
    std::mutex mutex;
    Dispatcher* dispatcher = nullptr;
    bool post(std::function<void()> job) {
        std::lock_guard lock(mutex);
        if (!dispatcher)
            return false;
        dispatcher->post(std::move(job));
        return true;
    }
    bool open() {
        std::lock_guard lock(mutex);
        return dispatcher != nullptr;
    }
};

// What runs on the UI thread now: the subscriber that tracks signal reads, the scope for hooks and contexts, and
// the task whose step it is.
struct Running {
    Subscriber* tracking = nullptr;
    Scope* scope = nullptr;
    std::shared_ptr<TaskState> task;
};

class RuntimeImpl final : private ReconcilerHost {
public:
    RuntimeImpl(Node (*root)(), Dispatcher& dispatcher, Transport& transport);
    ~RuntimeImpl();

    // Settings, before the page connects.
    void provide_root(std::type_index type, std::shared_ptr<void> value) { root_contexts_[type] = std::move(value); }
    void set_error_handler(std::function<void(std::string_view)> handler) { error_handler_ = std::move(handler); }
    void set_initial_path(std::string path) { initial_path_ = std::move(path); }
    void set_workers(Workers& local, Workers& network) {
        workers_ = &local;
        network_workers_ = &network;
    }
    void hold_batches_for_work(std::chrono::milliseconds longest) { hold_limit_ = longest; }

    // What runs now (scope.cpp, tasks.cpp).
    [[nodiscard]] const Running& running() const { return running_; }
    Running exchange_running(Running next) { return std::exchange(running_, std::move(next)); }
    std::shared_ptr<void>& global_slot(const void* key) { return globals_[key]; }
    [[nodiscard]] std::shared_ptr<void> root_context(std::type_index type) const;
    [[nodiscard]] const std::shared_ptr<PostGate>& gate() const { return gate_; }
    [[nodiscard]] Workers& workers(Pool pool) const { return pool == Pool::Network ? *network_workers_ : *workers_; }
    // `job` as local work in flight, when batches are held for it: counted from now until it has run and what it
    // posted back has run.
    std::function<void()> counted_work(std::function<void()> job);

    // Reactive bookkeeping.
    void notify(const std::shared_ptr<Subscriber>& subscriber);
    void mark_dirty(Scope& scope);
    void mark_resource_dirty(Subscriber& resource);
    void flush();

    // The number of the batch that carries what renders now: the page tells by it which edits a report saw.
    [[nodiscard]] std::uint64_t batch_number() const { return batches_sent_ + 1; }

    // Tasks (tasks.cpp).
    void resume(const std::shared_ptr<TaskState>& task, std::coroutine_handle<> handle);
    void send_eval(std::string script, std::function<void(bool, std::string)> done);

    // Page side.
    void page_connected(bool new_load);
    void receive(std::string_view message);
    void dispatch_event(std::uint32_t element, Event event, std::uint64_t sequence);

    // Router.
    void register_router(std::shared_ptr<RouterHooks> hooks) { router_ = std::move(hooks); }
    [[nodiscard]] const void* router_config(const void* route_type) const;
    std::string_view current_path();
    void navigate(std::string path);
    [[nodiscard]] RouterHooks* router() const { return router_.get(); }
    void report_error(std::string message);
    void report_parse_error(std::string_view path, std::string message);

private:
    // ReconcilerHost
    std::uint32_t new_id() override { return next_id_++; }
    void element_added(Mounted& element) override { elements_[element.id] = &element; }
    void element_removed(std::uint32_t id) override { elements_.erase(id); }
    std::shared_ptr<Scope> mount_component(ComponentData call, Scope* owner, std::uint32_t parent_dom) override;
    void render_component(Scope& scope) override { render_scope(scope); }
    void end_component(Scope& scope) override;
    void element_created(Scope* owner, const Handler& mounted) override {
        mounted_handlers_.emplace_back(owner, mounted);
    }

    Reconciler reconciler() { return Reconciler(*this, batch_); }
    void schedule_flush();
    void render_scope(Scope& scope);
    void run_handler(Scope* scope, const Handler& handler, const Event& event);
    void finish_pass();
    [[nodiscard]] bool hold_batch();
    void send_batch();
    void work_ended();
    void assert_ui_thread() const;
    void finish_task_if_done(const std::shared_ptr<TaskState>& task);
    void resync(std::uint32_t element);
    void eval_done(std::uint64_t id, bool ok, std::string text);

    Node (*root_)();
    Dispatcher& dispatcher_;
    Transport& transport_;
    std::thread::id ui_thread_;
    std::shared_ptr<PostGate> gate_;
    Workers* workers_ = &shared_workers();
    Workers* network_workers_ = &shared_network_workers();
    std::function<void(std::string_view)> error_handler_;
    std::string initial_path_ = "/";

    Running running_;
    std::unordered_map<const void*, std::shared_ptr<void>> globals_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> root_contexts_;

    std::unique_ptr<Mounted> root_node_;
    std::map<std::pair<int, std::uint64_t>, std::weak_ptr<Scope>> dirty_;
    std::vector<std::weak_ptr<Subscriber>> dirty_resources_;
    std::vector<std::weak_ptr<Subscriber>> held_;
    bool rendering_ = false;
    bool flush_scheduled_ = false;
    std::uint64_t next_order_ = 0;

    BatchWriter batch_;
    std::uint64_t batches_sent_ = 0;
    // A batch held for the work in flight (hold_batches_for_work); each hold has its number, so that the timer of
    // an earlier one does not end a later one.
    std::chrono::milliseconds hold_limit_{0};
    unsigned work_in_flight_ = 0;
    std::uint64_t holds_ = 0;
    bool holding_ = false;
    bool hold_over_ = false;
    std::uint64_t ack_ = 0;
    std::optional<std::uint32_t> resync_element_;
    std::vector<std::pair<Scope*, Handler>> mounted_handlers_;
    std::unordered_map<std::uint32_t, Mounted*> elements_;
    std::uint32_t next_id_ = 3;

    std::uint64_t next_eval_ = 1;
    std::unordered_map<std::uint64_t, std::function<void(bool, std::string)>> evals_;

    std::shared_ptr<RouterHooks> router_;
    std::optional<Signal<std::string>> path_;
    std::vector<std::string> history_;
    std::optional<std::string> reported_path_;
};

// Makes `runtime` the current one for the duration of a UI-thread job.
class ActiveRuntime {
public:
    explicit ActiveRuntime(RuntimeImpl& runtime);
    ~ActiveRuntime();
    ActiveRuntime(const ActiveRuntime&) = delete;
    ActiveRuntime& operator=(const ActiveRuntime&) = delete;

private:
    RuntimeImpl* previous_;
};

// Runs the rest of a block as `running`, then restores what ran before.
class RunningAs {
public:
    RunningAs(RuntimeImpl& runtime, Running running)
        : runtime_(runtime), previous_(runtime.exchange_running(std::move(running))) {}
    ~RunningAs() { runtime_.exchange_running(std::move(previous_)); }
    RunningAs(const RunningAs&) = delete;
    RunningAs& operator=(const RunningAs&) = delete;

private:
    RuntimeImpl& runtime_;
    Running previous_;
};

}  // namespace ui::detail
