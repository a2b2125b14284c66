#pragma once

#include <cstdint>
#include <vector>

#include "runtime_impl.hpp"

namespace ui::detail {

// Turns fresh element trees into the mounted tree and the DOM edits between the two.
struct Reconciler {
    RuntimeImpl& runtime;

    // Mounts a node without emitting anything (components render here).
    std::unique_ptr<Mounted> build(Node&& node, Scope* owner, std::uint32_t parent_dom);
    // Emits the ops that create `node` in the page and insert it into `parent` before `before` (0: append).
    // `fresh`: first creation (mounted handlers fire), not a replay into a reloaded page.
    void emit_create(Mounted& node, std::uint32_t parent, std::uint32_t before, bool fresh);
    void reconcile(MountedList& old, std::vector<Node>& fresh, std::uint32_t parent, std::uint32_t anchor,
                   Scope* owner);
    // Brings a matched node up to date with its fresh version.
    void patch(Mounted& node, Node& fresh, Scope* owner);
    void remove(Mounted& node);
    void dispose(Mounted& node);

private:
    // `appended`: `parent` is an element created in this batch and `node` goes at its end.
    void create(Mounted& node, std::uint32_t parent, std::uint32_t before, bool fresh, bool appended);
};

// Appends `node` to `into`, with fragments (and fragments in them) spread out.
void flatten(Node&& node, std::vector<Node>& into);

}  // namespace ui::detail
