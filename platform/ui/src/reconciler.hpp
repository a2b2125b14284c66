#pragma once

// The diff: turns fresh element trees into the mounted tree and writes the DOM edits between the two. It knows
// its owner only through ReconcilerHost, so it is tested alone.

#include <cstdint>
#include <memory>
#include <vector>

#include "mounted.hpp"
#include "page_protocol.hpp"

namespace ui::detail {

class ReconcilerHost {
public:
    // A DOM id never used before.
    virtual std::uint32_t new_id() = 0;
    // An element entered or left the mounted tree (events reach it while it is there).
    virtual void element_added(Mounted& element) = 0;
    virtual void element_removed(std::uint32_t id) = 0;
    // A component call met where nothing matched: its scope, made and rendered once.
    virtual std::shared_ptr<Scope> mount_component(ComponentData call, Scope* owner, std::uint32_t parent_dom) = 0;
    // A mounted component got other properties: it renders again.
    virtual void render_component(Scope& scope) = 0;
    virtual void end_component(Scope& scope) = 0;
    // An element with a mounted handler was created in the page for the first time.
    virtual void element_created(Scope* owner, const Handler& mounted) = 0;

protected:
    ~ReconcilerHost() = default;
};

class Reconciler {
public:
    Reconciler(ReconcilerHost& host, BatchWriter& batch) : host_(host), batch_(batch) {}

    // Mounts a node without emitting anything (components render here).
    std::unique_ptr<Mounted> build(Node&& node, Scope* owner, std::uint32_t parent_dom);
    // Emits the ops that create `node` in the page and insert it into `parent` before `before` (0: append).
    // `fresh`: first creation (mounted handlers fire), not a replay into a reloaded page.
    void emit_create(Mounted& node, std::uint32_t parent, std::uint32_t before, bool fresh);
    // Matches `fresh` against `old` (by key, else by position) and emits the edits; `anchor` is the DOM node the
    // list ends before (0: the parent's end).
    void reconcile(MountedList& old, std::vector<Node>& fresh, std::uint32_t parent, std::uint32_t anchor,
                   Scope* owner);
    void dispose(Mounted& node);

private:
    // Writes `node` into the open subtree; head elements below the top are kept in `heads`, for the head.
    void write(Mounted& node, bool fresh, bool top, std::vector<Mounted*>& heads);
    // Brings a matched node up to date with its fresh version.
    void patch(Mounted& node, Node& fresh, Scope* owner);
    void remove(Mounted& node);

    ReconcilerHost& host_;
    BatchWriter& batch_;
};

// Appends `node` to `into`, with fragments (and fragments in them) spread out.
void flatten(Node&& node, std::vector<Node>& into);

}  // namespace ui::detail
