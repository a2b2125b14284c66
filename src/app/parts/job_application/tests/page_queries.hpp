#pragma once

// Finding the elements of a page under test that have no id attribute, and firing events at them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/testing/page_harness.hpp"

namespace app::parts::job_application::testing {

using DomNode = ui::testing::FakePage::DomNode;

inline void collect(const DomNode& node, const std::function<bool(const DomNode&)>& match,
                    std::vector<const DomNode*>& found) {
    for (const DomNode* child : node.children) {
        if (match(*child))
            found.push_back(child);
        collect(*child, match, found);
    }
}

// The elements of the page's body that match, in document order.
inline std::vector<const DomNode*> all(const ui::testing::PageHarness& page,
                                       const std::function<bool(const DomNode&)>& match) {
    std::vector<const DomNode*> found;
    collect(*page.page.node(1), match, found);
    return found;
}

inline std::vector<const DomNode*> all(const ui::testing::PageHarness& page, std::string_view tag) {
    return all(page, [tag](const DomNode& n) { return n.tag == tag; });
}

inline std::string attr_of(const DomNode& node, std::string_view name) {
    for (const auto& [attr, value] : node.attrs)
        if (attr == name)
            return value;
    return {};
}

// The text of an element: its text nodes, in order.
inline std::string text_of(const DomNode& node) {
    if (node.tag.empty())
        return node.text;
    std::string text;
    for (const DomNode* child : node.children)
        text += text_of(*child);
    return text;
}

// An event raised by this element, handled with its render pass at once.
inline void fire(ui::testing::PageHarness& page, const DomNode* node, std::string name, std::string value = {}) {
    page.runtime.dispatch_event(node->id, ui::Event{std::move(name), std::move(value), {}, {}});
    page.dispatcher.run_all();
}

}  // namespace app::parts::job_application::testing
