#pragma once

// The mounted tree: component instances (scopes, with their hooks, contexts and tasks) and the nodes their renders
// produced, as the page has them.

#include <coroutine>
#include <cstdint>
#include <memory>
#include <source_location>
#include <stop_token>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "ui/detail/reactive.hpp"
#include "ui/node.hpp"

namespace ui::detail {

struct Mounted;
using MountedList = std::vector<std::unique_ptr<Mounted>>;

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
    std::stop_source stop;  // asked to stop when the task ends before it is done

    // Ends the task where it waits: it never resumes, and background work it waits for is asked to stop.
    void end() {
        alive = false;
        stop.request_stop();
    }
};

// One hook of a component: its value and what made it at the first render, to catch hooks called out of order.
struct HookSlot {
    std::shared_ptr<void> value;
    std::type_index type;
    std::source_location where;
};

// A mounted component instance: its hooks, contexts, tasks and the nodes its last render produced.
struct Scope final : Subscriber {
    Scope(RuntimeImpl& runtime, Scope* parent_scope, ComponentData component_call, std::uint64_t render_order);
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

// Ends the program when a render called fewer hooks than the component's first.
void check_all_hooks_called(const Scope& scope);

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

}  // namespace ui::detail
