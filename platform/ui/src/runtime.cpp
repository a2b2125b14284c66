#include "runtime_impl.hpp"

#include <cxxabi.h>
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reconciler.hpp"
#include "ui/resource.hpp"

namespace ui::detail {

namespace {
thread_local RuntimeImpl* active_runtime = nullptr;
}

ActiveRuntime::ActiveRuntime(RuntimeImpl& runtime) : previous_(active_runtime) {
    active_runtime = &runtime;
}
ActiveRuntime::~ActiveRuntime() {
    active_runtime = previous_;
}

RuntimeImpl& current_runtime() {
    if (!active_runtime)
        fatal("UI code ran outside the UI thread's runtime");
    return *active_runtime;
}

void fatal(std::string_view reason) {
    std::fprintf(stderr, "ui: %.*s\n", static_cast<int>(reason.size()), reason.data());
    std::abort();
}

Scope* current_scope() {
    return active_runtime ? active_runtime->current_scope : nullptr;
}

TrackingGuard::TrackingGuard(Subscriber* subscriber, Scope* scope) {
    auto& runtime = current_runtime();
    previous_tracking_ = std::exchange(runtime.tracking, subscriber);
    previous_scope_ = std::exchange(runtime.current_scope, scope);
}

TrackingGuard::~TrackingGuard() {
    auto& runtime = current_runtime();
    runtime.tracking = previous_tracking_;
    runtime.current_scope = previous_scope_;
}

void SignalCore::track() const {
    if (!active_runtime || !active_runtime->tracking)
        return;
    Subscriber* subscriber = active_runtime->tracking;
    if (!subscriber->sources.insert(this).second)
        return;
    // Drop subscribers that ended, so a long-lived signal does not collect them.
    std::erase_if(subscribers_, [](const auto& weak) { return weak.expired(); });
    subscribers_.push_back(subscriber->weak_from_this());
}

void SignalCore::notify() const {
    for (std::size_t i = 0; i < subscribers_.size(); ++i) {
        if (auto subscriber = subscribers_[i].lock())
            subscriber->runtime->notify(subscriber);
    }
}

namespace {

std::string type_name(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

std::string describe(const HookSlot& slot) {
    return type_name(slot.type) + " (" + slot.where.file_name() + ":" + std::to_string(slot.where.line()) + ")";
}

// `now` is the hook called at position `index` in this render (null: fewer hooks than at the first render),
// `before` the slot of the first render at that position (null: more hooks).
[[noreturn]] void hook_order_changed(std::size_t index, const HookSlot* before, const HookSlot* now) {
    const auto* named = now ? now : before;
    std::string message = std::string("the hooks of component `") + named->where.function_name() +
                          "` ran in another order than at its first render: hook " + std::to_string(index + 1);
    message += now ? " is " + describe(*now) : std::string(" was not called");
    message += before ? ", at the first render " + describe(*before) : std::string(", a hook more than at first");
    message += ". Call hooks in the same order at every render, never inside an if or a loop";
    fatal(message);
}

bool same_site(const std::source_location& left, const std::source_location& right) {
    return left.line() == right.line() && std::string_view(left.file_name()) == right.file_name();
}

}  // namespace

std::shared_ptr<void>& next_hook_slot(std::type_index type, const std::source_location& where) {
    auto& runtime = current_runtime();
    Scope* scope = runtime.current_scope;
    if (!scope || runtime.tracking != scope)
        fatal("a hook was called outside a component's render");
    const std::size_t index = scope->hook_index++;
    HookSlot now{nullptr, type, where};
    if (index == scope->hooks.size()) {
        if (scope->rendered)
            hook_order_changed(index, nullptr, &now);
        scope->hooks.push_back(now);
    }
    auto& slot = scope->hooks[index];
    if (slot.type != type || !same_site(slot.where, where))
        hook_order_changed(index, &slot, &now);
    return slot.value;
}

void check_all_hooks_called(const Scope& scope) {
    if (scope.rendered && scope.hook_index < scope.hooks.size())
        hook_order_changed(scope.hook_index, &scope.hooks[scope.hook_index], nullptr);
}

std::shared_ptr<void>& global_slot(const void* key) {
    return current_runtime().globals[key];
}

void provide_context(std::type_index type, std::shared_ptr<void> value) {
    Scope* scope = current_runtime().current_scope;
    if (!scope)
        fatal("provide_context outside a component");
    scope->contexts[type] = std::move(value);
}

std::shared_ptr<void> find_context(std::type_index type) {
    auto& runtime = current_runtime();
    for (Scope* scope = runtime.current_scope; scope; scope = scope->parent) {
        if (auto found = scope->contexts.find(type); found != scope->contexts.end())
            return found->second;
    }
    if (auto found = runtime.root_contexts.find(type); found != runtime.root_contexts.end())
        return found->second;
    return nullptr;
}

void ResourceBase::invalidate() {
    runtime->mark_resource_dirty(*this);
}

Scope::Scope(RuntimeImpl& runtime_impl, Scope* parent_scope, ComponentData component_call)
    : Subscriber(runtime_impl),
      parent(parent_scope),
      depth(parent_scope ? parent_scope->depth + 1 : 0),
      order(runtime_impl.next_order_++),
      call(std::move(component_call)) {}

void Scope::invalidate() {
    runtime->mark_dirty(*this);
}

// ---- Tasks

void spawn_root(std::coroutine_handle<> handle, Scope* scope, Subscriber* tracker, std::weak_ptr<TaskState>* out) {
    auto& runtime = current_runtime();
    if (!scope)
        scope = runtime.current_scope;
    if (!scope && runtime.current_task)
        scope = runtime.current_task->scope;
    if (!scope) {
        handle.destroy();
        fatal("a task was spawned outside a component");
    }
    auto task = std::make_shared<TaskState>();
    task->root = handle;
    task->runtime = &runtime;
    task->scope = scope;
    task->tracker = tracker;
    scope->tasks.push_back(task);
    if (out)
        *out = task;
    runtime.resume(task, handle);
}

void cancel_task(const std::weak_ptr<TaskState>& weak) {
    auto task = weak.lock();
    if (!task || !task->alive)
        return;
    task->alive = false;
    std::erase(task->scope->tasks, task);
}

Resumption Resumption::capture(std::coroutine_handle<> handle) {
    auto& runtime = current_runtime();
    if (!runtime.current_task)
        fatal("an await outside a spawned task");
    Resumption resumption;
    resumption.task_ = runtime.current_task;
    resumption.gate_ = runtime.gate;
    resumption.handle_ = handle;
    return resumption;
}

bool Resumption::alive() const {
    auto task = task_.lock();
    return task && task->alive;
}

void Resumption::resume() const {
    if (auto task = task_.lock(); task && task->alive)
        task->runtime->resume(task, handle_);
}

void Resumption::post(std::function<void()> deliver) const {
    gate_->post([task = task_, handle = handle_, deliver = std::move(deliver)] {
        auto live = task.lock();
        if (!live || !live->alive)
            return;
        deliver();
        live->runtime->resume(live, handle);
    });
}

void send_eval(std::string script, std::function<void(bool, std::string)> done) {
    current_runtime().send_eval(std::move(script), std::move(done));
}

// ---- The runtime

RuntimeImpl::RuntimeImpl(Node (*root)(), Dispatcher& dispatcher, Transport& transport)
    : gate(std::make_shared<PostGate>()),
      root_(root),
      dispatcher_(dispatcher),
      transport_(transport),
      ui_thread_(std::this_thread::get_id()) {
    gate->dispatcher = &dispatcher;
    error_handler = [](std::string_view message) {
        std::fprintf(stderr, "ui error: %.*s\n", static_cast<int>(message.size()), message.data());
    };
}

RuntimeImpl::~RuntimeImpl() {
    {
        std::lock_guard lock(gate->mutex);
        gate->dispatcher = nullptr;
    }
    ActiveRuntime active(*this);
    if (root_node_)
        Reconciler{*this}.dispose(*root_node_);
    root_node_.reset();
    globals.clear();
}

void RuntimeImpl::assert_ui_thread() const {
    if (std::this_thread::get_id() != ui_thread_)
        fatal("the UI runtime was used off the UI thread");
}

void RuntimeImpl::notify(const std::shared_ptr<Subscriber>& subscriber) {
    if (rendering_) {
        // Held until the pass ends: a render never starts a render.
        held_.push_back(subscriber);
        return;
    }
    subscriber->invalidate();
}

void RuntimeImpl::mark_dirty(Scope& scope) {
    if (!scope.alive)
        return;
    dirty_.emplace(std::pair(scope.depth, scope.order), std::static_pointer_cast<Scope>(scope.shared_from_this()));
    schedule_flush();
}

void RuntimeImpl::mark_resource_dirty(Subscriber& resource) {
    dirty_resources_.push_back(resource.weak_from_this());
    schedule_flush();
}

void RuntimeImpl::schedule_flush() {
    if (flush_scheduled_)
        return;
    flush_scheduled_ = true;
    gate->post([weak = std::weak_ptr<PostGate>(gate), this] {
        // The gate closes when the runtime ends (workers may still hold it), so a late flush does nothing.
        if (auto live = weak.lock(); live && live->open())
            flush();
    });
}

void RuntimeImpl::render_scope(Scope& scope) {
    dirty_.erase(std::pair(scope.depth, scope.order));
    const bool was_rendering = std::exchange(rendering_, true);
    Node out;
    {
        TrackingGuard guard(&scope, &scope);
        auto task = std::exchange(current_task, nullptr);
        scope.hook_index = 0;
        out = scope.call.render(scope.call.function, scope.call.props.get());
        check_all_hooks_called(scope);
        current_task = std::move(task);
    }
    std::vector<Node> fresh;
    flatten(std::move(out), fresh);
    Reconciler reconciler{*this};
    if (!scope.rendered) {
        scope.rendered = true;
        scope.output.reserve(fresh.size());
        for (auto& node : fresh)
            scope.output.push_back(reconciler.build(std::move(node), &scope, scope.parent_dom));
    } else {
        reconciler.reconcile(scope.output, fresh, scope.parent_dom, scope.marker, &scope);
    }
    rendering_ = was_rendering;
}

void RuntimeImpl::end_scope(Scope& scope) {
    scope.alive = false;
    dirty_.erase(std::pair(scope.depth, scope.order));
    for (auto& task : scope.tasks)
        task->alive = false;
    auto tasks = std::move(scope.tasks);
    tasks.clear();
    Reconciler reconciler{*this};
    for (auto& child : scope.output)
        reconciler.dispose(*child);
    scope.output.clear();
    scope.hooks.clear();
    scope.contexts.clear();
}

void RuntimeImpl::flush() {
    assert_ui_thread();
    flush_scheduled_ = false;
    if (!root_node_)
        return;
    ActiveRuntime active(*this);
    // 1. Resources whose signals changed start again before anything renders.
    auto resources = std::move(dirty_resources_);
    dirty_resources_.clear();
    for (auto& weak : resources) {
        if (auto resource = weak.lock())
            static_cast<ResourceBase&>(*resource).restart();
    }
    // 2. One pass over the invalidated components, parents first; each renders at most once.
    rendering_ = true;
    while (!dirty_.empty()) {
        auto first = dirty_.begin();
        auto scope = first->second.lock();
        dirty_.erase(first);
        if (scope && scope->alive)
            render_scope(*scope);
    }
    rendering_ = false;
    finish_pass();
}

void RuntimeImpl::finish_pass() {
    if (resync_element_) {
        resync(*resync_element_);
        resync_element_.reset();
    }
    if (!batch_.empty())
        transport_.send(batch_.take(ack_));
    // Mounted handlers run once their elements are in the page.
    auto mounted = std::move(mounted_handlers_);
    mounted_handlers_.clear();
    for (auto& [scope, handler] : mounted) {
        if (scope->alive)
            run_handler(scope, handler, Event{"mounted", {}, {}, {}});
    }
    // Writes made during the pass notify now; what they invalidate renders in the next pass.
    auto held = std::move(held_);
    held_.clear();
    for (auto& weak : held) {
        if (auto subscriber = weak.lock())
            subscriber->invalidate();
    }
}

void RuntimeImpl::resync(std::uint32_t element) {
    auto found = elements_.find(element);
    if (found == elements_.end())
        return;
    for (const auto& [name, value] : found->second->element->props) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            batch_.set_property(element, name, *text);
        } else {
            batch_.set_property(element, name, std::get<bool>(value));
        }
    }
}

void RuntimeImpl::run_handler(Scope* scope, const Handler& handler, const Event& event) {
    ActiveRuntime active(*this);
    TrackingGuard guard(nullptr, scope);
    auto task = std::exchange(current_task, nullptr);
    handler(event);
    current_task = std::move(task);
}

void RuntimeImpl::resume(const std::shared_ptr<TaskState>& task, std::coroutine_handle<> handle) {
    assert_ui_thread();
    ActiveRuntime active(*this);
    {
        TrackingGuard guard(task->tracker, task->scope);
        auto previous = std::exchange(current_task, task);
        handle.resume();
        current_task = std::move(previous);
    }
    finish_task_if_done(task);
    schedule_flush();
}

void RuntimeImpl::finish_task_if_done(const std::shared_ptr<TaskState>& task) {
    if (!task->alive || !task->root.done())
        return;
    task->alive = false;
    std::erase(task->scope->tasks, task);
}

void RuntimeImpl::spawn(std::coroutine_handle<> handle, Subscriber* tracker, std::weak_ptr<TaskState>* out) {
    spawn_root(handle, nullptr, tracker, out);
}

void RuntimeImpl::send_eval(std::string script, std::function<void(bool, std::string)> done) {
    const auto id = next_eval_++;
    evals_.emplace(id, std::move(done));
    std::string message = "[\"v\",";
    message += std::to_string(id);
    message += ',';
    append_json_string(message, script);
    message += ']';
    transport_.send(std::move(message));
}

void RuntimeImpl::page_connected() {
    assert_ui_thread();
    ActiveRuntime active(*this);
    Reconciler reconciler{*this};
    if (!root_node_) {
        path_.emplace(initial_path);
        history_.push_back(initial_path);
        rendering_ = true;
        root_node_ = reconciler.build(ui::component(root_), nullptr, kBodyId);
        rendering_ = false;
        reconciler.emit_create(*root_node_, kBodyId, 0, true);
        finish_pass();
        return;
    }
    // A reloaded page starts empty: evals sent to the old one get no answer, the tree is sent again.
    auto evals = std::move(evals_);
    evals_.clear();
    for (auto& [id, done] : evals)
        done(false, "The page was reloaded");
    transport_.send("[\"R\"]");
    reconciler.emit_create(*root_node_, kBodyId, 0, false);
    finish_pass();
}

void RuntimeImpl::dispatch_event(std::uint32_t element, Event event, std::uint64_t sequence) {
    assert_ui_thread();
    ack_ = std::max(ack_, sequence);
    auto found = elements_.find(element);
    if (found == elements_.end())
        return;
    Mounted& target = *found->second;
    std::vector<Handler> handlers;
    for (const auto& [kind, handler] : target.element->handlers) {
        if (event_name(kind) == event.name)
            handlers.push_back(handler);
    }
    Scope* scope = target.owner;
    if (!target.element->props.empty())
        resync_element_ = element;
    for (const auto& handler : handlers)
        run_handler(scope, handler, event);
    flush();
}

void RuntimeImpl::eval_done(std::uint64_t id, bool ok, std::string text) {
    auto found = evals_.find(id);
    if (found == evals_.end())
        return;
    auto done = std::move(found->second);
    evals_.erase(found);
    ActiveRuntime active(*this);
    done(ok, std::move(text));
}

// ---- Router

void RuntimeImpl::register_router(std::shared_ptr<RouterHooks> hooks) {
    router_ = std::move(hooks);
}

const void* RuntimeImpl::router_config(const void* route_type) const {
    return router_ && router_->route_type == route_type ? router_->config : nullptr;
}

std::string_view RuntimeImpl::current_path() {
    return path_ ? std::string_view(path_->get()) : "/";
}

void RuntimeImpl::navigate(std::string path) {
    history_.push_back(path);
    reported_path_.reset();
    if (path_)
        path_->set(std::move(path));
}

void RuntimeImpl::report_error(std::string message) {
    error_handler(message);
}

void RuntimeImpl::report_parse_error(std::string_view path, std::string message) {
    if (reported_path_ == path)
        return;
    reported_path_ = std::string(path);
    error_handler(message);
}

}  // namespace ui::detail

namespace ui {

Runtime::Runtime(Node (*root)(), Dispatcher& dispatcher, Transport& transport)
    : impl_(std::make_unique<detail::RuntimeImpl>(root, dispatcher, transport)) {}

Runtime::~Runtime() = default;

void Runtime::provide_root(std::type_index type, std::shared_ptr<void> value) {
    impl_->root_contexts[type] = std::move(value);
}

void Runtime::set_error_handler(std::function<void(std::string_view)> handler) {
    impl_->error_handler = std::move(handler);
}

void Runtime::set_initial_path(std::string path) {
    impl_->initial_path = std::move(path);
}
void Runtime::set_workers(Workers& workers) {
    impl_->workers = &workers;
}
void Runtime::page_connected() {
    impl_->page_connected();
}
void Runtime::receive(std::string_view message) {
    impl_->receive(message);
}
void Runtime::dispatch_event(std::uint32_t element, Event event, std::uint64_t sequence) {
    impl_->dispatch_event(element, std::move(event), sequence);
}
void Runtime::flush() {
    impl_->flush();
}

}  // namespace ui
