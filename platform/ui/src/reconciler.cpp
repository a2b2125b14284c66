/*
 * Compares a component's new output with the mounted tree, carries matched nodes over and writes
 * the DOM edits that bring the page in line. reconcile handles one list of siblings; patch updates
 * a matched node and calls reconcile again for an element's children, while components go through
 * the host, which renders them. A new node takes two steps: build mounts it and gives out ids,
 * then emit_create writes the finished subtree. Edits gather in the shared BatchWriter, so the
 * order of the calls here is the order of the edits.
 */
#include "reconciler.hpp"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>

namespace ui::detail {

namespace {

// Says whether a mounted node can be patched into the fresh one. No edit changes tag, svg or head,
// so a difference there means a new node. A component matches by its function alone; patch
// compares the properties later.
bool same_kind(const Mounted& old, Node& fresh) {
    switch (old.kind) {
        case Mounted::Kind::text:
            return fresh.is_text();
        case Mounted::Kind::element: {
            if (!fresh.is_element())
                return false;
            const auto& data = fresh.element_data();
            return data.tag == old.element->tag && data.svg == old.element->svg && data.head == old.element->head;
        }
        case Mounted::Kind::component:
            return fresh.is_component() && fresh.component_data().function == old.scope->call.function;
    }
    return false;
}

// The first DOM node of `node` in its parent's list (0 when it has none there, as head elements).
std::uint32_t first_dom(const Mounted& node) {
    switch (node.kind) {
        case Mounted::Kind::text:
            return node.id;
        case Mounted::Kind::element:
            return node.element->head ? 0 : node.id;
        case Mounted::Kind::component:
            for (const auto& child : node.scope->output) {
                if (auto found = first_dom(*child))
                    return found;
            }
            // The marker stands after the component's output, so a component that shows nothing
            // still gives its neighbours a place to insert before.
            return node.scope->marker;
    }
    return 0;
}

bool has_listener(const ElementData& data, EventKind kind) {
    for (const auto& [k, handler] : data.handlers) {
        if (k == kind)
            return true;
    }
    return false;
}

// Writes an edit only where a kind appears or goes, or where click's prevent flag changes. A
// handler replaced by another of the same kind needs none, because events come back by name and
// the handler is looked up in the mounted element. `old` is null for a new element.
void emit_listeners(BatchWriter& batch, std::uint32_t id, const ElementData* old, const ElementData& fresh) {
    for (int k = 0; k < static_cast<int>(EventKind::mounted); ++k) {  // mounted is ours, not the page's
        const auto kind = static_cast<EventKind>(k);
        const bool was = old && has_listener(*old, kind);
        const bool is = has_listener(fresh, kind);
        const bool prevent_changed = kind == EventKind::click && old && old->prevent_click != fresh.prevent_click;
        if (is && (!was || prevent_changed)) {
            batch.listen(id, event_name(kind), kind == EventKind::click && fresh.prevent_click);
        } else if (was && !is) {
            batch.unlisten(id, event_name(kind));
        }
    }
}

void emit_property(BatchWriter& batch, std::uint32_t id, const std::string& name, const PropValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        batch.set_property(id, name, *text);
    } else {
        batch.set_property(id, name, std::get<bool>(value));
    }
}

// Moves a node that is already in the page. A component has no DOM node around its output, so the
// pieces go one by one before the same `before`, which keeps their order, and the marker follows
// them.
void move_dom(BatchWriter& batch, Mounted& node, std::uint32_t parent, std::uint32_t before) {
    switch (node.kind) {
        case Mounted::Kind::text:
            batch.insert(parent, node.id, before);
            break;
        case Mounted::Kind::element:
            if (!node.element->head)
                batch.insert(parent, node.id, before);
            break;
        case Mounted::Kind::component:
            for (auto& child : node.scope->output)
                move_dom(batch, *child, parent, before);
            batch.insert(parent, node.scope->marker, before);
            break;
    }
}

// Writes the removal edits only. It reads scope->output, so it has to run before dispose, after
// which the host may have cleared it.
void remove_dom(BatchWriter& batch, Mounted& node) {
    if (node.kind == Mounted::Kind::component) {
        for (auto& child : node.scope->output)
            remove_dom(batch, *child);
        batch.remove(node.scope->marker);
    } else {
        batch.remove(node.id);
    }
}

}  // namespace

void flatten(Node&& node, std::vector<Node>& into) {
    if (node.is_fragment()) {
        for (auto& child : node.fragment())
            flatten(std::move(child), into);
    } else {
        into.push_back(std::move(node));
    }
}

// An element takes its id before its children are built, so ids rise in the order a plain subtree
// is written: a div gets 10, its two texts 11 and 12. A component differs: its marker is numbered
// before the output but written after it.
std::unique_ptr<Mounted> Reconciler::build(Node&& node, Scope* owner, std::uint32_t parent_dom) {
    auto mounted = std::make_unique<Mounted>();
    mounted->key = node.key_value();
    mounted->owner = owner;
    if (node.is_text()) {
        mounted->kind = Mounted::Kind::text;
        mounted->id = host_.new_id();
        mounted->text = std::move(node.text());
    } else if (node.is_element()) {
        mounted->kind = Mounted::Kind::element;
        mounted->id = host_.new_id();
        auto& data = node.element_data();
        std::vector<Node> children;
        for (auto& child : data.children)
            flatten(std::move(child), children);
        data.children.clear();
        mounted->element = std::make_unique<ElementData>(std::move(data));
        host_.element_added(*mounted);
        mounted->children.reserve(children.size());
        for (auto& child : children)
            mounted->children.push_back(build(std::move(child), owner, mounted->id));
    } else {
        mounted->kind = Mounted::Kind::component;
        mounted->scope = host_.mount_component(std::move(node.component_data()), owner, parent_dom);
        mounted->id = mounted->scope->marker;
    }
    return mounted;
}

// Needs a node that build has finished, since nothing is rendered here. The writer holds one open
// subtree at a time, so nested head elements wait in `heads` until this one is closed.
void Reconciler::emit_create(Mounted& node, std::uint32_t parent, std::uint32_t before, bool fresh) {
    const bool head = node.kind == Mounted::Kind::element && node.element->head;
    std::vector<Mounted*> heads;
    batch_.open_subtree(head ? kHeadId : parent, head ? 0 : before);
    write(node, fresh, true, heads);
    batch_.close_subtree();
    // Head elements met below the top go to the head, each as a subtree of its own.
    for (auto* element : heads)
        emit_create(*element, kHeadId, 0, fresh);
}

void Reconciler::write(Mounted& node, bool fresh, bool top, std::vector<Mounted*>& heads) {
    auto& batch = batch_;
    switch (node.kind) {
        case Mounted::Kind::text:
            batch.text_node(node.id, node.text);
            break;
        case Mounted::Kind::element: {
            const auto& data = *node.element;
            // `top` is false for a component's output too, so a head element that a component
            // returns also goes through `heads`; emit_create then writes it as the top of its own
            // subtree.
            if (data.head && !top) {
                heads.push_back(&node);
                break;
            }
            batch.begin_element(node.id, data.tag, data.svg, data.attrs);
            // Before the properties: the value chooses among the list's options.
            if (data.options)
                batch.fill_select(node.id, batch.share_list(data.options));
            for (const auto& [name, value] : data.props)
                emit_property(batch, node.id, name, value);
            emit_listeners(batch, node.id, nullptr, data);
            for (auto& child : node.children)
                write(*child, fresh, false, heads);
            batch.end_element();
            // In a replay the elements are new to the page but not to the program, so their
            // mounted handlers are not handed to the host again.
            if (fresh) {
                for (const auto& [kind, handler] : data.handlers) {
                    if (kind == EventKind::mounted)
                        host_.element_created(node.owner, handler);
                }
            }
            break;
        }
        case Mounted::Kind::component:
            for (auto& child : node.scope->output)
                write(*child, fresh, false, heads);
            batch.marker_node(node.scope->marker);
            break;
    }
}

void Reconciler::patch(Mounted& node, Node& fresh, Scope* owner) {
    auto& batch = batch_;
    switch (node.kind) {
        case Mounted::Kind::text:
            if (node.text != fresh.text()) {
                batch.set_text(node.id, fresh.text());
                node.text = std::move(fresh.text());
            }
            break;
        case Mounted::Kind::element: {
            auto& data = fresh.element_data();
            auto& old = *node.element;
            if (!(data.options == old.options)) {
                // The new list is shared and shown before the old one is given up, so the page
                // does not forget a list the select still shows. The properties follow, as their
                // value chooses among the options.
                batch.fill_select(node.id, data.options ? batch.share_list(data.options) : 0);
                if (old.options)
                    batch.unshare_list(old.options);
            }
            for (const auto& [name, value] : data.attrs) {
                auto found = std::find_if(old.attrs.begin(), old.attrs.end(), [&](auto& a) { return a.first == name; });
                if (found == old.attrs.end() || found->second != value)
                    batch.set_attribute(node.id, name, value);
            }
            for (const auto& [name, value] : old.attrs) {
                auto kept =
                    std::find_if(data.attrs.begin(), data.attrs.end(), [&](auto& a) { return a.first == name; });
                if (kept == data.attrs.end())
                    batch.remove_attribute(node.id, name);
            }
            for (const auto& [name, value] : data.props) {
                auto found = std::find_if(old.props.begin(), old.props.end(), [&](auto& p) { return p.first == name; });
                if (found == old.props.end() || found->second != value)
                    emit_property(batch, node.id, name, value);
            }
            for (const auto& [name, value] : old.props) {
                auto kept =
                    std::find_if(data.props.begin(), data.props.end(), [&](auto& p) { return p.first == name; });
                if (kept != data.props.end())
                    continue;
                // There is no edit that removes a property, so it is reset by its type: a bool
                // goes to false, a string to the empty string.
                emit_property(batch, node.id, name,
                              std::holds_alternative<bool>(value) ? PropValue(false) : PropValue(std::string()));
            }
            emit_listeners(batch, node.id, &old, data);
            std::vector<Node> children;
            for (auto& child : data.children)
                flatten(std::move(child), children);
            data.children.clear();
            // This also brings in the fresh handlers, so an event runs the closures of the latest
            // render even when no listener edit was written.
            old = std::move(data);
            node.owner = owner;
            reconcile(node.children, children, node.id, 0, owner);
            break;
        }
        case Mounted::Kind::component: {
            auto& call = fresh.component_data();
            // Equal properties end the update here, with the component's output left as it is.
            // Otherwise the new call is stored first, because the render reads its function and
            // properties from the scope.
            if (call.equal(node.scope->call.props.get(), call.props.get()))
                break;
            node.scope->call = std::move(call);
            host_.render_component(*node.scope);
            break;
        }
    }
}

void Reconciler::remove(Mounted& node) {
    remove_dom(batch_, node);
    dispose(node);
}

// Undoes the bookkeeping of a subtree and writes no removal edits; those are remove_dom's. The
// runtime's destructor calls it alone for that reason. A component's output is reached through
// end_component, which calls dispose for each child.
void Reconciler::dispose(Mounted& node) {
    if (node.kind == Mounted::Kind::element) {
        host_.element_removed(node.id);
        if (node.element->options)
            batch_.unshare_list(node.element->options);
        for (auto& child : node.children)
            dispose(*child);
    } else if (node.kind == Mounted::Kind::component) {
        host_.end_component(*node.scope);
    }
}

// On return `old` holds one mounted node per fresh node, in the fresh order. With old keys A B C
// and fresh C A D, C and A are matched, B is removed and D is built. Then, from the end, D is
// created, A (old index 0) stays and C (old index 2) moves before A.
void Reconciler::reconcile(MountedList& old, std::vector<Node>& fresh, std::uint32_t parent, std::uint32_t anchor,
                           Scope* owner) {
    auto& batch = batch_;
    const std::size_t count = fresh.size();
    MountedList result(count);
    std::vector<int> old_index(count, -1);

    // 1. Match each fresh node to an old one: by key when it has one, else by position among the unkeyed.
    //    The common case, the same keys in the same places, needs no lookup table.
    std::unordered_map<std::string_view, std::size_t> by_key;
    bool table_built = false;
    std::size_t unkeyed_cursor = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Node& node = fresh[i];
        std::size_t candidate = SIZE_MAX;
        if (!node.key_value().empty()) {
            if (i < old.size() && old[i] && old[i]->key == node.key_value()) {
                candidate = i;
            } else {
                if (!table_built) {
                    // The table's keys are views into Mounted objects, which stay where they are
                    // when their pointers move to `result`. Of duplicate old keys, emplace keeps
                    // the first.
                    for (std::size_t j = 0; j < old.size(); ++j) {
                        if (old[j] && !old[j]->key.empty())
                            by_key.emplace(old[j]->key, j);
                    }
                    table_built = true;
                }
                // A second fresh node with the same key finds the slot already emptied, so it is
                // built as new.
                if (auto found = by_key.find(node.key_value()); found != by_key.end() && old[found->second]) {
                    candidate = found->second;
                }
            }
        } else {
            while (unkeyed_cursor < old.size() && (!old[unkeyed_cursor] || !old[unkeyed_cursor]->key.empty())) {
                ++unkeyed_cursor;
            }
            // The cursor moves on even if same_kind then refuses the pair. With old text, div and
            // fresh div, div, the first div meets the text and is built new; the second takes over
            // the old div.
            if (unkeyed_cursor < old.size())
                candidate = unkeyed_cursor++;
        }
        if (candidate != SIZE_MAX && same_kind(*old[candidate], node)) {
            result[i] = std::move(old[candidate]);
            old_index[i] = static_cast<int>(candidate);
            patch(*result[i], node, owner);
        }
    }
    // 2. Old nodes that found no match leave the page.
    for (auto& left : old) {
        if (left)
            remove(*left);
    }
    // 3. New nodes mount in order (so components render in tree order).
    for (std::size_t i = 0; i < count; ++i) {
        if (!result[i])
            result[i] = build(std::move(fresh[i]), owner, parent);
    }
    // 4. From the end, each node goes before its successor unless it already stands in order.
    std::uint32_t next = anchor;
    int last_in_place = INT_MAX;
    for (std::size_t i = count; i-- > 0;) {
        Mounted& node = *result[i];
        if (old_index[i] < 0) {
            emit_create(node, parent, next, true);
        } else if (old_index[i] < last_in_place) {
            last_in_place = old_index[i];
        } else {
            move_dom(batch, node, parent, next);
        }
        // A head element yields 0 and is no place to insert before, so `next` then stays at the
        // node after it.
        if (auto first = first_dom(node))
            next = first;
    }
    old = std::move(result);
}

}  // namespace ui::detail
