// What runs now on the UI thread: the active runtime, the subscriber tracking signal reads, the hooks and contexts
// of the rendering component.

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime_impl.hpp"
#include "ui/resource.hpp"

namespace ui::detail {

namespace {

// Each thread has its own pointer, null on a thread that never made an ActiveRuntime. A call from
// a worker thread therefore finds no runtime, even while the UI thread has one.
thread_local RuntimeImpl* active_runtime = nullptr;

std::string type_name(std::type_index type) {
    int status = 0;
    // The demangled name comes from malloc, so it is released with std::free. When demangling
    // fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

std::string describe(const HookSlot& slot) {
    return type_name(slot.type) + " (" + slot.where.file_name() + ":" + std::to_string(slot.where.line()) + ")";
}

// `now` is the hook called at position `index` in this render (null: fewer hooks than at the first render),
// `before` the slot of the first render at that position (null: more hooks).
[[noreturn]] void hook_order_changed(std::size_t index, const HookSlot* before, const HookSlot* now) {
    // One of the two slots may be null, but not both. The current call names the component if
    // there is one, otherwise the slot of the first render does.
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

// The runtime active before is kept, so these objects may nest: a task step resumed inside another
// job puts that job's runtime back when it ends.
ActiveRuntime::ActiveRuntime(RuntimeImpl& runtime) : previous_(active_runtime) {
    active_runtime = &runtime;
}
ActiveRuntime::~ActiveRuntime() {
    active_runtime = previous_;
}

RuntimeImpl& current_runtime() {
    // fatal aborts, so the reference returned is never to a null runtime.
    if (!active_runtime)
        fatal("UI code ran outside the UI thread's runtime");
    return *active_runtime;
}

void fatal(std::string_view reason) {
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "ui: %.*s\n", static_cast<int>(reason.size()), reason.data());
    std::abort();
}

Scope* current_scope() {
    return active_runtime ? active_runtime->running().scope : nullptr;
}

TrackingGuard::TrackingGuard(Subscriber* subscriber, Scope* scope) {
    auto& runtime = current_runtime();
    // Only the subscriber and the scope change. The running task is carried over, so an await can
    // still be captured under the guard.
    auto previous = runtime.exchange_running({subscriber, scope, runtime.running().task});
    previous_tracking_ = previous.tracking;
    previous_scope_ = previous.scope;
}

TrackingGuard::~TrackingGuard() {
    auto& runtime = current_runtime();
    runtime.exchange_running({previous_tracking_, previous_scope_, runtime.running().task});
}

void SignalCore::track() const {
    // A read with no runtime or no subscriber is allowed and subscribes nobody.
    if (!active_runtime || !active_runtime->running().tracking)
        return;
    Subscriber* subscriber = active_runtime->running().tracking;
    // The subscriber's set of sources prevents duplicates: while this signal is in it, a second
    // read stops here and adds no second entry to the list below.
    if (!subscriber->sources.insert(this).second)
        return;
    // Drop subscribers that ended, so a long-lived signal does not collect them.
    std::erase_if(subscribers_, [](const auto& weak) { return weak.expired(); });
    subscribers_.push_back(subscriber->weak_from_this());
}

void SignalCore::notify() const {
    // Goes by index and rereads the size, so the loop stays valid if the list grows during a
    // notification. The locked pointer keeps the subscriber alive through its call.
    for (std::size_t i = 0; i < subscribers_.size(); ++i) {
        if (auto subscriber = subscribers_[i].lock())
            subscriber->runtime->notify(subscriber);
    }
}

std::shared_ptr<void>& next_hook_slot(std::type_index type, const std::source_location& where) {
    const auto& running = current_runtime().running();
    Scope* scope = running.scope;
    // A scope alone is not enough: the component itself must be what tracks reads. Under a
    // TrackingGuard with another subscriber, or with none, a hook is refused.
    if (!scope || running.tracking != scope)
        fatal("a hook was called outside a component's render");
    // Hooks are matched by position. If the first render filled slots 0, 1 and 2, the second hook
    // call of a later render gets index 1 and must have the type and call site stored there.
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

// Finds the hooks left out at the end of a render, which next_hook_slot cannot notice as no call
// reaches it. With three slots and two calls, hook_index is 2 and the message names hook 3 as not
// called.
void check_all_hooks_called(const Scope& scope) {
    if (scope.rendered && scope.hook_index < scope.hooks.size())
        hook_order_changed(scope.hook_index, &scope.hooks[scope.hook_index], nullptr);
}

std::shared_ptr<void>& global_slot(const void* key) {
    return current_runtime().global_slot(key);
}

void provide_context(std::type_index type, std::shared_ptr<void> value) {
    Scope* scope = current_runtime().running().scope;
    if (!scope)
        fatal("provide_context outside a component");
    scope->contexts[type] = std::move(value);
}

// Looks from the running scope upwards, so the nearest provider wins, the component's own
// included. The values given to the runtime itself come last, and they alone are searched when no
// scope runs.
std::shared_ptr<void> find_context(std::type_index type) {
    auto& runtime = current_runtime();
    for (Scope* scope = runtime.running().scope; scope; scope = scope->parent) {
        if (auto found = scope->contexts.find(type); found != scope->contexts.end())
            return found->second;
    }
    return runtime.root_context(type);
}

Scope::Scope(RuntimeImpl& runtime_impl, Scope* parent_scope, ComponentData component_call, std::uint64_t render_order)
    : Subscriber(runtime_impl),
      parent(parent_scope),
      depth(parent_scope ? parent_scope->depth + 1 : 0),
      order(render_order),
      call(std::move(component_call)) {}

void Scope::invalidate() {
    runtime->mark_dirty(*this);
}

void ResourceBase::invalidate() {
    runtime->mark_resource_dirty(*this);
}

}  // namespace ui::detail
