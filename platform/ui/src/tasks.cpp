// Task scheduling: tasks start in a scope, run on the UI thread between awaits, and end with their scope.

#include "runtime_impl.hpp"
#include "ui/task.hpp"

namespace ui::detail {

// The scope is the one given, else the running one, else that of the running task. The scope's
// task list holds the new state, and the first step runs before this returns.
void spawn_root(std::coroutine_handle<> handle, Scope* scope, Subscriber* tracker, std::weak_ptr<TaskState>* out) {
    auto& runtime = current_runtime();
    if (!scope)
        scope = runtime.running().scope;
    if (!scope && runtime.running().task)
        scope = runtime.running().task->scope;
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
    // Set before the first step, so code run in that step can already cancel the task through it.
    if (out)
        *out = task;
    runtime.resume(task, handle);
}

}  // namespace ui::detail

namespace ui {

void spawn_lasting(Task<> task) {
    auto& runtime = detail::current_runtime();
    detail::Scope* scope = runtime.running().scope;
    if (!scope && runtime.running().task)
        scope = runtime.running().task->scope;
    // The topmost scope owns the task, so it outlives the component that spawned it.
    while (scope && scope->parent)
        scope = scope->parent;
    detail::spawn_root(task.release(), scope, nullptr, nullptr);
}

}  // namespace ui

namespace ui::detail {

// Does nothing for a task that is gone or has ended, so a repeated cancel is harmless. The local
// pointer keeps the state alive while its entry leaves the scope's list.
void cancel_task(const std::weak_ptr<TaskState>& weak) {
    auto task = weak.lock();
    if (!task || !task->alive)
        return;
    task->end();
    std::erase(task->scope->tasks, task);
}

Resumption Resumption::capture(std::coroutine_handle<> handle) {
    auto& runtime = current_runtime();
    if (!runtime.running().task)
        fatal("an await outside a spawned task");
    Resumption resumption;
    resumption.task_ = runtime.running().task;
    resumption.stop_ = runtime.running().task->stop.get_token();
    resumption.gate_ = runtime.gate();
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
    // The job captures copies, not this object, which may be gone when it runs. Whether the task
    // still lives is checked when the job runs, since it may have ended after the post; then
    // neither the delivery nor the step happens.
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

void RuntimeImpl::resume(const std::shared_ptr<TaskState>& task, std::coroutine_handle<> handle) {
    assert_ui_thread();
    ActiveRuntime active(*this);
    {
        // The inner block restores what ran before, ahead of the cleanup and the flush request
        // below.
        RunningAs step(*this, {task->tracker, task->scope, task});
        handle.resume();
    }
    finish_task_if_done(task);
    schedule_flush();
}

void RuntimeImpl::finish_task_if_done(const std::shared_ptr<TaskState>& task) {
    // The order matters: a task cancelled during its own step is no longer alive, and its handle
    // is then not asked whether it is done.
    if (!task->alive || !task->root.done())
        return;
    task->alive = false;
    std::erase(task->scope->tasks, task);
}

void RuntimeImpl::send_eval(std::string script, std::function<void(bool, std::string)> done) {
    // The page runs it after the edits rendered before it.
    if (holding_)
        send_batch();
    const auto id = next_eval_++;
    // Registered before the script is sent, so that even an immediate answer finds its callback.
    evals_.emplace(id, std::move(done));
    transport_.send(eval_message(id, script));
}

void RuntimeImpl::eval_done(std::uint64_t id, bool ok, std::string text) {
    auto found = evals_.find(id);
    if (found == evals_.end())
        return;
    // Taken out of the map before the call, because the callback may send another eval and so
    // change the map. A second answer with the same id finds nothing and is ignored.
    auto done = std::move(found->second);
    evals_.erase(found);
    ActiveRuntime active(*this);
    done(ok, std::move(text));
}

}  // namespace ui::detail
