/*
 * Builds descriptions of UI nodes as values: the factories fill a node's data with an element or a
 * component, and the setters add to it and return the same node, so calls chain. Most setters
 * write to the element data and so belong on elements; key() works on any node, and add_child()
 * also takes a fragment.
 */
#include "ui/node.hpp"

#include <array>

namespace ui {

std::string_view event_name(EventKind kind) {
    // Indexed directly by the value of the kind, so the names must stay in the order of EventKind
    // and a new kind needs its name at the matching position.
    static constexpr std::array<std::string_view, 9> kNames = {
        "click", "input", "change", "submit", "keydown", "mouseenter", "mouseleave", "viewport", "mounted"};
    return kNames[static_cast<std::size_t>(kind)];
}

Node Node::element(std::string tag) {
    Node node;
    auto data = std::make_unique<detail::ElementData>();
    data->tag = std::move(tag);
    node.data_ = std::move(data);
    return node;
}

Node Node::svg_element(std::string tag) {
    Node node = element(std::move(tag));
    node.element_data().svg = true;
    return node;
}

Node Node::head_element(std::string tag) {
    Node node = element(std::move(tag));
    node.element_data().head = true;
    return node;
}

Node Node::component(detail::ComponentData data) {
    Node node;
    node.data_ = std::move(data);
    return node;
}

Node& Node::key(std::string value) & {
    key_ = std::move(value);
    return *this;
}

// Appends without looking for an earlier entry: setting the same name twice keeps both, in call
// order. The shorthands below go through here, so two cls() calls give two "class" entries.
Node& Node::attr(std::string name, std::string value) & {
    element_data().attrs.emplace_back(std::move(name), std::move(value));
    return *this;
}

Node& Node::cls(std::string value) & {
    return attr("class", std::move(value));
}
Node& Node::id(std::string value) & {
    return attr("id", std::move(value));
}
Node& Node::style(std::string value) & {
    return attr("style", std::move(value));
}

// Kept among the properties, not the attributes, as are checked() and selected(); those two store
// a bool where this stores a string.
Node& Node::value(std::string value) & {
    element_data().props.emplace_back("value", std::move(value));
    return *this;
}

Node& Node::checked(bool on) & {
    element_data().props.emplace_back("checked", on);
    return *this;
}

Node& Node::selected(bool on) & {
    element_data().props.emplace_back("selected", on);
    return *this;
}

Node& Node::options(OptionList list) & {
    element_data().options = std::move(list);
    return *this;
}

// Handlers add up: a second one for the same kind is stored after the first and does not replace
// it.
Node& Node::on(EventKind kind, Handler handler) & {
    element_data().handlers.emplace_back(kind, std::move(handler));
    return *this;
}

Node& Node::on_click(Handler handler) & {
    return on(EventKind::click, std::move(handler));
}
Node& Node::on_input(Handler handler) & {
    return on(EventKind::input, std::move(handler));
}
Node& Node::on_change(Handler handler) & {
    return on(EventKind::change, std::move(handler));
}
Node& Node::on_submit(Handler handler) & {
    return on(EventKind::submit, std::move(handler));
}
Node& Node::on_keydown(Handler handler) & {
    return on(EventKind::keydown, std::move(handler));
}
Node& Node::on_mouseenter(Handler handler) & {
    return on(EventKind::mouseenter, std::move(handler));
}
Node& Node::on_mouseleave(Handler handler) & {
    return on(EventKind::mouseleave, std::move(handler));
}
Node& Node::on_viewport(Handler handler) & {
    return on(EventKind::viewport, std::move(handler));
}
Node& Node::on_mounted(Handler handler) & {
    return on(EventKind::mounted, std::move(handler));
}

Node& Node::prevent_click_default() & {
    element_data().prevent_click = true;
    return *this;
}

Node& Node::add_child(Node child) & {
    // A fragment holds its children directly, while an element keeps them in its data.
    if (is_fragment()) {
        fragment().push_back(std::move(child));
    } else {
        element_data().children.push_back(std::move(child));
    }
    return *this;
}

// Wraps a function without arguments. Its pointer is stored untyped, and `render` casts it back to
// the exact type it had before calling it. There are no arguments to compare, so `equal` always
// says yes.
Node component(Node (*function)()) {
    detail::ComponentData data;
    data.function = reinterpret_cast<const void*>(function);
    data.equal = [](const void*, const void*) { return true; };
    data.render = [](const void* fn, const void*) { return reinterpret_cast<Node (*)()>(fn)(); };
    return Node::component(std::move(data));
}

}  // namespace ui
