#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch_writer.hpp"
#include "ui/detail/reactive.hpp"
#include "ui/router.hpp"
#include "ui/runtime.hpp"
#include "ui/signal.hpp"

namespace ui::detail {

struct Scope;
struct Mounted;
using MountedList = std::vector<std::unique_ptr<Mounted>>;

// DOM ids the page knows from the start.
inline constexpr std::uint32_t kBodyId = 1;
inline constexpr std::uint32_t kHeadId = 2;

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

// A spawned task: the root coroutine frame, owned here and destroyed when the task ends or its scope ends.
struct TaskState {
    ~TaskState() {
        if (root)
            root.destroy();
    }
    std::coroutine_handle<> root;
    RuntimeImpl* runtime = nullptr;
    Scope* scope = nullptr;
    Subscriber* tracker = nullptr;  // a resource's task tracks the signals it reads
    bool alive = true;
};

// One hook of a component: its value and what made it at the first render, to catch hooks called out of order.
struct HookSlot {
    std::shared_ptr<void> value;
    std::type_index type;
    std::source_location where;
};

// Ends the program when a render called fewer hooks than the component's first.
void check_all_hooks_called(const Scope& scope);

// A mounted component instance: its hooks, contexts, tasks and the nodes its last render produced.
struct Scope final : Subscriber {
    Scope(RuntimeImpl& runtime, Scope* parent_scope, ComponentData component_call);
    void invalidate() override;

    Scope* parent;
    int depth;
    std::uint64_t order;
    ComponentData call;
    std::vector<HookSlot> hooks;
    std::size_t hook_index = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> contexts;
    std::vector<std::shared_ptr<TaskState>> tasks;
    MountedList output;
    std::uint32_t marker = 0;      // a comment node after the component's nodes
    std::uint32_t parent_dom = 0;  // the DOM element that holds them
    bool rendered = false;
    bool alive = true;
};

// One node of the mounted tree: a text, an element (with its children) or a component (with its scope).
struct Mounted {
    enum class Kind : std::uint8_t { text, element, component };
    Kind kind = Kind::text;
    std::uint32_t id = 0;  // DOM id; a component's is its marker
    std::string key;
    std::string text;
    std::unique_ptr<ElementData> element;  // its children stay empty; `children` holds the mounted ones
    MountedList children;
    Scope* owner = nullptr;  // the component that rendered this element (handlers run in its scope)
    std::shared_ptr<Scope> scope;
};

class RuntimeImpl {
public:
    RuntimeImpl(Node (*root)(), Dispatcher& dispatcher, Transport& transport);
    ~RuntimeImpl();

    // Reactive bookkeeping.
    void notify(const std::shared_ptr<Subscriber>& subscriber);
    void mark_dirty(Scope& scope);
    void mark_resource_dirty(Subscriber& resource);
    void schedule_flush();
    void flush();

    // Tasks.
    void spawn(std::coroutine_handle<> handle, Subscriber* tracker, std::weak_ptr<TaskState>* out);
    void resume(const std::shared_ptr<TaskState>& task, std::coroutine_handle<> handle);
    void send_eval(std::string script, std::function<void(bool, std::string)> done);

    // Page side.
    void page_connected();
    void receive(std::string_view message);
    void dispatch_event(std::uint32_t element, Event event, std::uint64_t sequence);
    void eval_done(std::uint64_t id, bool ok, std::string text);

    // Router.
    void register_router(std::shared_ptr<RouterHooks> hooks);
    const void* router_config(const void* route_type) const;
    std::string_view current_path();
    void navigate(std::string path);
    RouterHooks* router() const { return router_.get(); }

    void report_error(std::string message);
    void report_parse_error(std::string_view path, std::string message);

    // What render and task code reach through the free functions of reactive.hpp.
    Scope* current_scope = nullptr;
    Subscriber* tracking = nullptr;
    std::shared_ptr<TaskState> current_task;
    std::unordered_map<const void*, std::shared_ptr<void>> globals;
    std::unordered_map<std::type_index, std::shared_ptr<void>> root_contexts;
    std::shared_ptr<PostGate> gate;
    std::function<void(std::string_view)> error_handler;
    std::string initial_path = "/";
    Workers* workers = &shared_workers();

private:
    friend struct Reconciler;
    void render_scope(Scope& scope);
    void end_scope(Scope& scope);
    void run_handler(Scope* scope, const Handler& handler, const Event& event);
    void finish_pass();
    void assert_ui_thread() const;
    void finish_task_if_done(const std::shared_ptr<TaskState>& task);
    void resync(std::uint32_t element);

    Node (*root_)();
    Dispatcher& dispatcher_;
    Transport& transport_;
    std::thread::id ui_thread_;

    std::unique_ptr<Mounted> root_node_;
    std::map<std::pair<int, std::uint64_t>, std::weak_ptr<Scope>> dirty_;
    std::vector<std::weak_ptr<Subscriber>> dirty_resources_;
    std::vector<std::weak_ptr<Subscriber>> held_;
    bool rendering_ = false;
    bool flush_scheduled_ = false;
    std::uint64_t next_order_ = 0;

    BatchWriter batch_;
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

    friend struct Scope;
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

}  // namespace ui::detail
