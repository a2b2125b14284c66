// The render loop: invalidation, render passes, events from the page, the page's connection, router state.

#include <algorithm>
#include <cstdio>

#include "runtime_impl.hpp"
#include "ui/resource.hpp"

namespace ui::detail {

RuntimeImpl::RuntimeImpl(Node (*root)(), Dispatcher& dispatcher, Transport& transport)
    : root_(root),
      dispatcher_(dispatcher),
      transport_(transport),
      ui_thread_(std::this_thread::get_id()),
      gate_(std::make_shared<PostGate>()) {
    gate_->dispatcher = &dispatcher;
    error_handler_ = [](std::string_view message) {
        std::fprintf(stderr, "ui error: %.*s\n", static_cast<int>(message.size()), message.data());
    };
}

// Closing the gate first makes queued flushes and late work do nothing. The tree is then disposed
// with this runtime active, and the globals go after the components that may use them.
RuntimeImpl::~RuntimeImpl() {
    {
        std::lock_guard lock(gate_->mutex);
        gate_->dispatcher = nullptr;
    }
    ActiveRuntime active(*this);
    if (root_node_)
        reconciler().dispose(*root_node_);
    root_node_.reset();
    globals_.clear();
}

std::shared_ptr<void> RuntimeImpl::root_context(std::type_index type) const {
    const auto found = root_contexts_.find(type);
    return found == root_contexts_.end() ? nullptr : found->second;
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

// The key orders scopes by depth, then by creation, so flush takes depth 1, order 7 before depth
// 2, order 3. Marking a scope twice keeps one entry.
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
    gate_->post([weak = std::weak_ptr<PostGate>(gate_), this] {
        // The gate closes when the runtime ends (workers may still hold it), so a late flush does nothing.
        if (auto live = weak.lock(); live && live->open())
            flush();
    });
}

// Renders one component and diffs its output. Its entry in dirty_ goes first, so a child that its
// parent renders in this pass is not rendered again by flush. The first render only builds the
// output, and whoever mounted the component has it written to the page. Later ones write edits,
// with the marker as the end of the list. Mounting nests these calls, hence the saved rendering_.
void RuntimeImpl::render_scope(Scope& scope) {
    dirty_.erase(std::pair(scope.depth, scope.order));
    const bool was_rendering = std::exchange(rendering_, true);
    Node out;
    {
        RunningAs render(*this, {&scope, &scope, nullptr});
        scope.hook_index = 0;
        out = scope.call.render(scope.call.function, scope.call.props.get());
        check_all_hooks_called(scope);
    }
    std::vector<Node> fresh;
    flatten(std::move(out), fresh);
    auto diff = reconciler();
    if (!scope.rendered) {
        scope.rendered = true;
        scope.output.reserve(fresh.size());
        for (auto& node : fresh)
            scope.output.push_back(diff.build(std::move(node), &scope, scope.parent_dom));
    } else {
        diff.reconcile(scope.output, fresh, scope.parent_dom, scope.marker, &scope);
    }
    rendering_ = was_rendering;
}

// parent_dom must be set before render_scope, which passes it to the nodes it builds. The order
// counts up, so of scopes at one depth the earlier mounted renders first in a pass.
std::shared_ptr<Scope> RuntimeImpl::mount_component(ComponentData call, Scope* owner, std::uint32_t parent_dom) {
    auto scope = std::make_shared<Scope>(*this, owner, std::move(call), next_order_++);
    scope->marker = next_id_++;
    scope->parent_dom = parent_dom;
    render_scope(*scope);
    return scope;
}

// alive goes false first, so a change caused by ending the tasks cannot mark the scope again. The
// children are disposed before this scope's hooks and contexts are cleared, so those outlast them.
void RuntimeImpl::end_component(Scope& scope) {
    scope.alive = false;
    dirty_.erase(std::pair(scope.depth, scope.order));
    for (auto& task : scope.tasks)
        task->end();
    auto tasks = std::move(scope.tasks);
    tasks.clear();
    auto diff = reconciler();
    for (auto& child : scope.output)
        diff.dispose(*child);
    scope.output.clear();
    scope.hooks.clear();
    scope.contexts.clear();
}

// Until the first page connects nothing renders, and what was marked stays marked. The flag is
// cleared at the start so that changes released at the end of this pass can schedule the next one.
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
    // The first entry is looked up anew each time, because a render also erases the entries of the
    // children it renders.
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

// Ends a pass. The resync comes after the renders, so it sends the values just rendered, in the
// same batch as the other edits.
void RuntimeImpl::finish_pass() {
    if (resync_element_) {
        resync(*resync_element_);
        resync_element_.reset();
    }
    if (!batch_.empty() && !hold_batch())
        send_batch();
    // Mounted handlers run once their elements are in the page (an eval they send goes after a held batch).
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

// Says whether the batch waits for work in flight. It goes at once when no limit is set, no work
// is counted or the limit has passed. While it is held, later passes add their edits to it, and
// the timer started by the first is not renewed.
bool RuntimeImpl::hold_batch() {
    if (hold_limit_.count() == 0 || work_in_flight_ == 0 || hold_over_)
        return false;
    if (holding_)
        return true;
    holding_ = true;
    // The number ties the timer to its own hold: if hold 1 was sent early and hold 2 has begun,
    // the first timer finds 1 != 2 and leaves the second alone.
    dispatcher_.post_after(hold_limit_, [weak = std::weak_ptr<PostGate>(gate_), this, hold = ++holds_] {
        auto live = weak.lock();
        if (!live || !live->open() || !holding_ || hold != holds_)
            return;
        hold_over_ = true;
        schedule_flush();
    });
    return true;
}

void RuntimeImpl::send_batch() {
    holding_ = false;
    hold_over_ = false;
    transport_.send(batch_.take(ack_, ++batches_sent_));
}

// Each run of the returned function takes one off the count, so it has to run exactly once. The
// count is lowered in a posted job, not by the thread that did the work. With posts run in order,
// a result that invalidates a component queues its flush behind work_ended; that flush then finds
// no work left and sends the batch.
std::function<void()> RuntimeImpl::counted_work(std::function<void()> job) {
    // Without a hold nothing waits for the count, and the UI thread is spared a job per piece of work.
    if (hold_limit_.count() == 0)
        return job;
    ++work_in_flight_;
    return [job = std::move(job), weak = std::weak_ptr<PostGate>(gate_), this] {
        job();
        // Posted after what the job posted, so a held batch goes with what the work's end renders.
        if (auto gate = weak.lock())
            gate->post([weak, this] {
                if (auto live = weak.lock(); live && live->open())
                    work_ended();
            });
    };
}

void RuntimeImpl::work_ended() {
    --work_in_flight_;
    if (holding_ && work_in_flight_ == 0)
        schedule_flush();
}

// Sends an element's properties whether or not they changed. The diff compares renders with each
// other, not with the page: if the value is "ab", the user types "abc" and the handler keeps "ab",
// the diff writes nothing and the page would go on showing "abc".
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
    RunningAs handling(*this, {nullptr, scope, nullptr});
    handler(event);
}

// The first connection builds the tree and creates it in the page, mounted handlers included.
// Later ones reset the page and write the existing tree again without rendering it.
void RuntimeImpl::page_connected(bool new_load) {
    assert_ui_thread();
    ActiveRuntime active(*this);
    auto diff = reconciler();
    if (!root_node_) {
        // Set before the build, since an outlet rendered in it reads the current path.
        path_.emplace(initial_path_);
        history_.push_back(initial_path_);
        rendering_ = true;
        root_node_ = diff.build(ui::component(root_), nullptr, kBodyId);
        rendering_ = false;
        diff.emit_create(*root_node_, kBodyId, 0, true);
        finish_pass();
        return;
    }
    // A reloaded page starts empty and numbers its events from 1 again; the same page whose stream came back goes on
    // numbering them, and one it sends again was handled. Evals sent before get no answer; the tree is sent again.
    if (new_load)
        ack_ = 0;
    // What was held for the old page is in the tree sent again.
    batch_.drop();
    holding_ = false;
    hold_over_ = false;
    // Moved to a local first, so a callback may change evals_ while the loop runs.
    auto evals = std::move(evals_);
    evals_.clear();
    for (auto& [id, done] : evals)
        done(false, "The page was reloaded");
    transport_.send(reset_message());
    diff.emit_create(*root_node_, kBodyId, 0, false);
    finish_pass();
}

// The sequence counts as handled even when the element is gone. Handlers are copied out before the
// first one runs, so the loop does not depend on the element staying mounted. The flush at the end
// renders their changes without waiting for the posted job.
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

// A post that cannot be decoded is dropped whole. With ack_ at 7, events 6 and 7 are skipped and 8
// is dispatched; an event with sequence 0 is dispatched whatever ack_ holds.
void RuntimeImpl::receive(std::string_view body) {
    auto messages = decode_post(body);
    if (!messages) {
        report_error(messages.error().text());
        return;
    }
    for (auto& message : *messages) {
        if (auto* event = std::get_if<PageEvent>(&message)) {
            // A post the page sent again because its answer was lost: its events were handled.
            if (event->sequence != 0 && event->sequence <= ack_)
                continue;
            dispatch_event(event->element, std::move(event->event), event->sequence);
        } else {
            auto& answer = std::get<EvalAnswer>(message);
            eval_done(answer.id, answer.ok, std::move(answer.text));
        }
    }
}

// ---- Router

const void* RuntimeImpl::router_config(const void* route_type) const {
    return router_ && router_->route_type == route_type ? router_->config : nullptr;
}

std::string_view RuntimeImpl::current_path() {
    return path_ ? std::string_view(path_->get()) : "/";
}

// Clearing reported_path_ lets a path report its parse error again after a new navigation.
void RuntimeImpl::navigate(std::string path) {
    history_.push_back(path);
    reported_path_.reset();
    if (path_)
        path_->set(std::move(path));
}

void RuntimeImpl::report_error(std::string message) {
    error_handler_(message);
}

// Drops a repeat for the path reported last, so several parses of one bad path give one report.
void RuntimeImpl::report_parse_error(std::string_view path, std::string message) {
    if (reported_path_ == path)
        return;
    reported_path_ = std::string(path);
    error_handler_(message);
}

}  // namespace ui::detail

namespace ui {

Runtime::Runtime(Node (*root)(), Dispatcher& dispatcher, Transport& transport)
    : impl_(std::make_unique<detail::RuntimeImpl>(root, dispatcher, transport)) {}

Runtime::~Runtime() = default;

void Runtime::provide_root(std::type_index type, std::shared_ptr<void> value) {
    impl_->provide_root(type, std::move(value));
}
void Runtime::set_error_handler(std::function<void(std::string_view)> handler) {
    impl_->set_error_handler(std::move(handler));
}
void Runtime::set_initial_path(std::string path) {
    impl_->set_initial_path(std::move(path));
}
void Runtime::set_workers(Workers& local, Workers& network) {
    impl_->set_workers(local, network);
}
void Runtime::hold_batches_for_work(std::chrono::milliseconds longest) {
    impl_->hold_batches_for_work(longest);
}
void Runtime::page_connected(bool new_load) {
    impl_->page_connected(new_load);
}
// Passing false keeps ack_: the same page goes on with its event numbers, and one it sends again
// must still be recognised.
void Runtime::page_refused(std::string_view why) {
    impl_->report_error("The page did not take a message, so it gets the whole tree again: " + std::string(why));
    impl_->page_connected(false);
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
