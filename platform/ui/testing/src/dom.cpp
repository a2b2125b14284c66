/*
 * Searches the node tree of a fake page and reads what its elements hold, without changing it. A
 * Match carries a condition together with its own copies of the strings to compare; all_within
 * walks the tree with it and returns pointers into the page's own nodes, which are good only as
 * long as the page keeps those nodes. The table functions build on that walk, and text_of turns
 * the cells found into strings.
 */
#include "ui/testing/dom.hpp"

#include <utility>

namespace ui::testing {

namespace {

bool is_element(const DomNode& node) {
    return !node.tag.empty() && node.tag != "#";
}

// Adds a node before going into its children, which gives document order. A match does not end the
// descent, so matching elements nested in one another are all found.
void collect(const DomNode& node, const Match& match, std::vector<const DomNode*>& found) {
    for (const DomNode* child : node.children) {
        if (is_element(*child) && match(*child))
            found.push_back(child);
        collect(*child, match, found);
    }
}

}  // namespace

Match by_tag(std::string tag) {
    return [tag = std::move(tag)](const DomNode& node) { return node.tag == tag; };
}

Match by_attribute(std::string name, std::string value) {
    return [name = std::move(name), value = std::move(value)](const DomNode& node) {
        return attribute_of(node, name) == value;
    };
}

Match by_class(std::string name) {
    return [name = std::move(name)](const DomNode& node) { return has_class(node, name); };
}

Match by_text(std::string tag, std::string text) {
    return [tag = std::move(tag), text = std::move(text)](const DomNode& node) {
        return node.tag == tag && text_of(node) == text;
    };
}

// Goes down through nested elements, so a button holding "Sa" and a bold "ve" reads "Save". A
// marker has no text of its own and adds nothing.
std::string text_of(const DomNode& node) {
    if (node.tag.empty())
        return node.text;
    std::string text;
    for (const DomNode* child : node.children)
        text += text_of(*child);
    return text;
}

std::string attribute_of(const DomNode& node, std::string_view name) {
    for (const auto& [attribute, value] : node.attrs)
        if (attribute == name)
            return value;
    return {};
}

std::string property_of(const DomNode& node, std::string_view name) {
    const auto found = node.props.find(std::string(name));
    return found == node.props.end() ? std::string() : found->second;
}

bool has_class(const DomNode& node, std::string_view name) {
    // The spaces around both sides make whole names match: "btn" is found in "btn wide" but not in
    // "btn-wide".
    const std::string classes = " " + attribute_of(node, "class") + " ";
    return classes.find(" " + std::string(name) + " ") != std::string::npos;
}

std::string chosen_value(const DomNode& select) {
    for (const DomNode* option : select.children)
        if (property_of(*option, "selected") == "true")
            return attribute_of(*option, "value");
    return {};
}

std::vector<const DomNode*> all_within(const DomNode& root, const Match& match) {
    std::vector<const DomNode*> found;
    collect(root, match, found);
    return found;
}

std::vector<std::vector<const DomNode*>> table_cells(const DomNode& root) {
    std::vector<std::vector<const DomNode*>> rows;
    // The walk also enters tables inside cells, so their body rows come as rows of their own,
    // after the row that holds them.
    for (const DomNode* row : all_within(
             root, [](const DomNode& n) { return n.tag == "tr" && n.parent != nullptr && n.parent->tag == "tbody"; })) {
        std::vector<const DomNode*> cells;
        for (const DomNode* cell : row->children)
            if (cell->tag == "td")
                cells.push_back(cell);
        if (!cells.empty())
            rows.push_back(std::move(cells));
    }
    return rows;
}

std::vector<std::vector<std::string>> table_texts(const DomNode& root) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& cells : table_cells(root)) {
        std::vector<std::string>& texts = rows.emplace_back();
        for (const DomNode* cell : cells)
            texts.push_back(text_of(*cell));
    }
    return rows;
}

}  // namespace ui::testing
