#pragma once

// Reading the fake page's DOM as a test does: elements matched by tag, attribute, class or text, what they show,
// and the rows of a table.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/testing/fake_page.hpp"

namespace ui::testing {

using DomNode = FakePage::DomNode;
using Match = std::function<bool(const DomNode&)>;

Match by_tag(std::string tag);
Match by_attribute(std::string name, std::string value);
// One of the names the class attribute lists.
Match by_class(std::string name);
// An element of `tag` whose text is `text`.
Match by_text(std::string tag, std::string text);

// The text of an element: its text nodes, in order.
std::string text_of(const DomNode& node);
// An attribute or a DOM property ("value", "checked", "selected"); "" when it has none.
std::string attribute_of(const DomNode& node, std::string_view name);
std::string property_of(const DomNode& node, std::string_view name);
bool has_class(const DomNode& node, std::string_view name);
// The value of the option a select shows as chosen; "" when none is.
std::string chosen_value(const DomNode& select);

// The elements below `root` that match, in document order (`root` itself left out).
std::vector<const DomNode*> all_within(const DomNode& root, const Match& match);

// The rows of the tables below `root` as their cells (td), body rows only: a row without cells (a spacer standing
// for rows off screen, a header) is left out.
std::vector<std::vector<const DomNode*>> table_cells(const DomNode& root);
// The same, each cell as its text.
std::vector<std::vector<std::string>> table_texts(const DomNode& root);

}  // namespace ui::testing
