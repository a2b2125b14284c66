#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ui/option_list.hpp"

namespace ui {

// What the page reports with an event. `value` is the control's value ("true"/"false" for a checkbox; for a
// viewport event the element's place against the viewport, see ui/windowed.hpp), `key` the pressed key of a
// keydown, `files` the chosen file names of a file input.
struct Event {
    std::string name;
    std::string value;
    std::string key;
    std::vector<std::string> files;
};

using Handler = std::function<void(const Event&)>;

// `viewport`: the page reports the element's place against the viewport when it is first listened to and then
// after a scroll, a resize or an edit batch changed it (at most once a frame).
enum class EventKind : std::uint8_t {
    click,
    input,
    change,
    submit,
    keydown,
    mouseenter,
    mouseleave,
    viewport,
    mounted
};
std::string_view event_name(EventKind kind);

class Node;

namespace detail {

using PropValue = std::variant<std::string, bool>;

struct ElementData {
    std::string tag;
    bool svg = false;
    bool head = false;  // title and link go into the document head
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<std::pair<std::string, PropValue>> props;  // value, checked, selected: DOM properties
    std::vector<std::pair<EventKind, Handler>> handlers;
    bool prevent_click = false;  // links navigate in memory, never in the browser
    OptionList options;          // a select's shared options, in place of children
    std::vector<Node> children;
};

// A component call: the function and its properties, type-erased so any properties type fits.
struct ComponentData {
    const void* function = nullptr;  // identity of the component
    std::shared_ptr<const void> props;
    bool (*equal)(const void* left, const void* right) = nullptr;
    Node (*render)(const void* function, const void* props) = nullptr;
};

}  // namespace detail

// One node of the virtual element tree: a text, an element, a component call or a fragment (several nodes
// without an element around them). Built with the helpers of <ui/html.hpp> and `component`.
class Node {
public:
    Node() : data_(std::vector<Node>{}) {}
    Node(std::string text) : data_(std::move(text)) {}          // NOLINT: texts are nodes
    Node(const char* text) : data_(std::string(text)) {}        // NOLINT
    Node(std::string_view text) : data_(std::string(text)) {}   // NOLINT
    Node(std::vector<Node> nodes) : data_(std::move(nodes)) {}  // NOLINT: a fragment

    static Node element(std::string tag);
    static Node svg_element(std::string tag);
    static Node head_element(std::string tag);
    static Node component(detail::ComponentData data);

    Node(Node&&) noexcept = default;
    Node& operator=(Node&&) noexcept = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

// Each builder has an lvalue form (returns Node&) and an rvalue form for chains (returns Node&&).
#define UI_NODE_BUILDER(name, params, call) \
    Node& name params&;                     \
    Node&& name params&& {                  \
        return std::move(this->name call);  \
    }

    // Key of this node among its siblings: keyed children keep their state and DOM nodes when reordered.
    UI_NODE_BUILDER(key, (std::string value), (std::move(value)))
    // An attribute, set with setAttribute (always escaped, never markup). Order of calls is the DOM order.
    UI_NODE_BUILDER(attr, (std::string name, std::string value), (std::move(name), std::move(value)))
    UI_NODE_BUILDER(cls, (std::string value), (std::move(value)))
    UI_NODE_BUILDER(id, (std::string value), (std::move(value)))
    UI_NODE_BUILDER(style, (std::string value), (std::move(value)))
    // DOM properties, re-applied to an input after each event it raised.
    UI_NODE_BUILDER(value, (std::string value), (std::move(value)))
    UI_NODE_BUILDER(checked, (bool on), (on))
    UI_NODE_BUILDER(selected, (bool on), (on))
    // A select's options from a list that many selects share: it is sent to the page once, and the page fills the
    // select from it (a select out of view and never used holds only the option of its value). Such a select has
    // no children of its own; its `value` chooses among the list's values.
    UI_NODE_BUILDER(options, (OptionList list), (std::move(list)))
    UI_NODE_BUILDER(on, (EventKind kind, Handler handler), (kind, std::move(handler)))
    UI_NODE_BUILDER(on_click, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_input, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_change, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_submit, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_keydown, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_mouseenter, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_mouseleave, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_viewport, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(on_mounted, (Handler handler), (std::move(handler)))
    UI_NODE_BUILDER(prevent_click_default, (), ())
    UI_NODE_BUILDER(add_child, (Node child), (std::move(child)))
#undef UI_NODE_BUILDER

    // Appends children: nodes, texts, vectors of nodes, optional nodes (absent adds nothing).
    template <typename... Children>
    Node&& operator()(Children&&... children) && {
        (append(std::forward<Children>(children)), ...);
        return std::move(*this);
    }
    template <typename... Children>
    Node& operator()(Children&&... children) & {
        (append(std::forward<Children>(children)), ...);
        return *this;
    }

    [[nodiscard]] const std::string& key_value() const {
        return key_;
    }
    [[nodiscard]] bool is_text() const {
        return std::holds_alternative<std::string>(data_);
    }
    [[nodiscard]] bool is_fragment() const {
        return std::holds_alternative<std::vector<Node>>(data_);
    }
    [[nodiscard]] bool is_element() const {
        return std::holds_alternative<std::unique_ptr<detail::ElementData>>(data_);
    }
    [[nodiscard]] bool is_component() const {
        return std::holds_alternative<detail::ComponentData>(data_);
    }
    std::string& text() {
        return std::get<std::string>(data_);
    }
    std::vector<Node>& fragment() {
        return std::get<std::vector<Node>>(data_);
    }
    detail::ElementData& element_data() {
        return *std::get<std::unique_ptr<detail::ElementData>>(data_);
    }
    detail::ComponentData& component_data() {
        return std::get<detail::ComponentData>(data_);
    }

private:
    void append(Node&& child) {
        add_child(std::move(child));
    }
    void append(std::string child) {
        add_child(Node(std::move(child)));
    }
    void append(const char* child) {
        add_child(Node(child));
    }
    void append(std::string_view child) {
        add_child(Node(child));
    }
    void append(std::vector<Node>&& children) {
        for (auto& child : children)
            add_child(std::move(child));
    }
    void append(std::optional<Node>&& child) {
        if (child)
            add_child(std::move(*child));
    }

    std::variant<std::string, std::unique_ptr<detail::ElementData>, detail::ComponentData, std::vector<Node>> data_;
    std::string key_;
};

// A component without properties: `ui::component(App)`.
Node component(Node (*function)());

// A component with properties: `ui::component(Row, RowProps{...})`. The properties need operator==; the
// component renders again only when they differ from the last ones (signal handles compare by identity).
template <typename Props>
Node component(Node (*function)(const Props&), Props props) {
    detail::ComponentData data;
    data.function = reinterpret_cast<const void*>(function);
    data.props = std::make_shared<const Props>(std::move(props));
    data.equal = [](const void* left, const void* right) {
        return *static_cast<const Props*>(left) == *static_cast<const Props*>(right);
    };
    data.render = [](const void* fn, const void* p) {
        return reinterpret_cast<Node (*)(const Props&)>(fn)(*static_cast<const Props*>(p));
    };
    return Node::component(std::move(data));
}

// A callback handed to a child as a property: compares by identity, so a parent re-render that passes the same
// callback on does not re-render the child.
template <typename... Args>
class Callback {
public:
    Callback() = default;
    template <typename F>
    requires std::is_invocable_v<F&, Args...> Callback(F function)  // NOLINT: built from any callable
        : function_(std::make_shared<std::function<void(Args...)>>(std::move(function))) {}

    void operator()(Args... args) const {
        if (function_)
            (*function_)(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return function_ != nullptr; }
    bool operator==(const Callback& other) const { return function_ == other.function_; }

private:
    std::shared_ptr<std::function<void(Args...)>> function_;
};

}  // namespace ui
