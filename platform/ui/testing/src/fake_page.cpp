/*
 * Plays the browser's side of the runtime's messages: each is a JSON array whose first entry tells
 * a batch, a reset or an eval apart. A batch is a list of operations applied in order, since later
 * ones refer by id to nodes and lists that earlier ones made. nodes_ owns the nodes by id, while
 * parent and children are plain pointers among them, so every move has to keep both ends in step.
 * Options made from a shared list are owned apart, by list_options_, and have no id.
 */
#include "ui/testing/fake_page.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ui::testing {

namespace {

// Writes attributes in the order they were added and properties sorted by name. Values and text go
// out as they stand, without HTML escaping, and every element gets a closing tag, so expected
// strings in tests must do the same.
void serialize(const FakePage::DomNode& node, std::string& out) {
    if (node.tag == "#")
        return;
    if (node.tag.empty()) {
        out += node.text;
        return;
    }
    out += "<" + node.tag;
    for (const auto& [name, value] : node.attrs)
        out += " " + name + "=\"" + value + "\"";
    for (const auto& [name, value] : node.props)
        out += " prop:" + name + "=\"" + value + "\"";
    out += ">";
    for (const auto* child : node.children)
        serialize(*child, out);
    out += "</" + node.tag + ">";
}

void detach(FakePage::DomNode& node) {
    if (!node.parent)
        return;
    std::erase(node.parent->children, &node);
    node.parent = nullptr;
}

}  // namespace

// The two roots have fixed ids, 1 for the body and 2 for the head. body(), the reset and find()
// rely on these numbers.
FakePage::FakePage() {
    for (std::uint32_t id : {1U, 2U}) {
        auto root = std::make_unique<DomNode>();
        root->id = id;
        root->tag = id == 1 ? "body" : "head";
        nodes_[id] = std::move(root);
    }
}

void FakePage::send(std::string message) {
    auto parsed = nlohmann::json::parse(message);
    if (parsed[0] == "b") {
        batches_.push_back(message);
        apply(message);
    } else if (parsed[0] == "R") {
        // A reset empties the roots before the other nodes are destroyed, so no root keeps a
        // pointer to a dead node. The recorded batches and evals and the shared lists stay.
        for (std::uint32_t root : {1U, 2U})
            nodes_.at(root)->children.clear();
        std::erase_if(nodes_, [](const auto& entry) { return entry.first > 2; });
    } else if (parsed[0] == "v") {
        evals_.emplace_back(parsed[1].get<std::uint64_t>(), parsed[2].get<std::string>());
    }
}

void FakePage::apply(const std::string& message) {
    auto parsed = nlohmann::json::parse(message);
    DomNode top;  // a new subtree's top nodes until they go into their parent
    for (const auto& op : parsed[2]) {
        const auto kind = op[0].get<std::string>();
        const auto id = op[1].get<std::uint32_t>();
        // For the two list operations the id names a list, not a node, so they must be handled
        // before the node lookup below, which throws for an unknown id. Selects already filled
        // keep their options until the next "s".
        if (kind == "o") {
            auto& items = lists_[id];
            items.clear();
            for (std::size_t at = 2; at < op.size(); ++at)
                items.push_back(op[at].get<std::string>());
            continue;
        }
        if (kind == "O") {
            lists_.erase(id);
            continue;
        }
        if (kind == "n") {
            // With ["n",1,0,5,["p",0,"Hi"]] a p with id 5 and its text with id 6 go to the end of
            // the body: the 1 is the parent, and the 0 means before no sibling.
            build(op, 3, top, 0);
            DomNode* parent = nodes_.at(id).get();
            const auto before_id = op[2].get<std::uint32_t>();
            auto position = parent->children.end();
            if (before_id != 0)
                position = std::find(parent->children.begin(), parent->children.end(), nodes_.at(before_id).get());
            // The new nodes still point to the local `top` as their parent; they need the real one
            // before `top` goes away.
            for (auto* child : top.children)
                child->parent = parent;
            parent->children.insert(position, top.children.begin(), top.children.end());
            // Without this the next "n" of the batch would insert these nodes a second time.
            top.children.clear();
            continue;
        }
        DomNode* node = nodes_.at(id).get();
        if (kind == "a") {
            auto name = op[2].get<std::string>();
            auto found = std::find_if(node->attrs.begin(), node->attrs.end(), [&](auto& a) { return a.first == name; });
            if (found == node->attrs.end()) {
                node->attrs.emplace_back(name, op[3].get<std::string>());
            } else {
                // Overwriting in place keeps the attribute's position, so the HTML shows the same
                // order after an update.
                found->second = op[3].get<std::string>();
            }
        } else if (kind == "r") {
            std::erase_if(node->attrs, [&](auto& a) { return a.first == op[2].get<std::string>(); });
        } else if (kind == "s") {
            // The case below for a listed select must come before the general "p": setting its
            // value also has to mark the matching option.
            show_list(*node, op[2].get<std::uint32_t>());
        } else if (kind == "p" && node->listed && op[2] == "value") {
            choose(*node, op[3].get<std::string>());
        } else if (kind == "p") {
            // A value that is not a string is stored as its JSON text, so true becomes "true",
            // which is what chosen_value compares with.
            node->props[op[2].get<std::string>()] = op[3].is_string() ? op[3].get<std::string>() : op[3].dump();
        } else if (kind == "x") {
            node->text = op[2].get<std::string>();
        } else if (kind == "i") {
            DomNode* child = nodes_.at(op[2].get<std::uint32_t>()).get();
            // Detaching comes before the search for the position: when the child moves within the
            // same parent, the erase would invalidate an iterator found earlier.
            detach(*child);
            const auto before_id = op[3].get<std::uint32_t>();
            auto position = node->children.end();
            if (before_id != 0)
                position = std::find(node->children.begin(), node->children.end(), nodes_.at(before_id).get());
            node->children.insert(position, child);
            child->parent = node;
        } else if (kind == "d") {
            // The node leaves the tree but stays in nodes_, so a later "i" can put it back by its
            // id.
            detach(*node);
        } else if (kind == "l") {
            node->listeners.push_back(op[2].get<std::string>());
        } else if (kind == "u") {
            std::erase(node->listeners, op[2].get<std::string>());
        }
    }
}

// Ids are not sent for each node: a number sets the next id, and nodes then count up in document
// order, children before the next sibling. From 5, ["p",0,"a","b"], "c" the p gets 5, its texts 6
// and 7, and "c" gets 8.
std::uint32_t FakePage::build(const nlohmann::json& items, std::size_t from, DomNode& parent, std::uint32_t id) {
    for (std::size_t at = from; at < items.size(); ++at) {
        const auto& item = items[at];
        if (item.is_number()) {
            id = item.get<std::uint32_t>();
            continue;
        }
        auto node = std::make_unique<DomNode>();
        node->id = id;
        node->parent = &parent;
        parent.children.push_back(node.get());
        // The reference outlives the move into nodes_, since only the ownership moves and the node
        // stays where it is.
        auto& made = *node;
        nodes_[id] = std::move(node);
        if (item.is_string()) {
            made.text = item.get<std::string>();
        } else if (item.is_null()) {
            made.tag = "#";
        } else {
            made.tag = item[0].get<std::string>();
            const auto& attributes = item[1];
            // Names and values alternate from index 1 of the array; an entry that is not an array
            // means no attributes.
            for (std::size_t a = 1; attributes.is_array() && a + 1 < attributes.size(); a += 2)
                made.attrs.emplace_back(attributes[a].get<std::string>(), attributes[a + 1].get<std::string>());
            id = build(item, 2, made, id + 1);
            continue;
        }
        ++id;
    }
    return id;
}

void FakePage::show_list(DomNode& select, std::uint32_t list) {
    // Read before the refill so that the choice survives a new list. A value the new list lacks is
    // kept as the property, with no option selected.
    const auto kept = select.props["value"];
    select.children.clear();
    const auto found = lists_.find(list);
    select.listed = found != lists_.end();
    if (!select.listed)
        return;
    for (std::size_t at = 0; at + 1 < found->second.size(); at += 2) {
        auto option = std::make_unique<DomNode>();
        option->tag = "option";
        option->attrs.emplace_back("value", found->second[at]);
        option->parent = &select;
        auto text = std::make_unique<DomNode>();
        text->text = found->second[at + 1];
        text->parent = option.get();
        option->children.push_back(text.get());
        select.children.push_back(option.get());
        list_options_.push_back(std::move(option));
        list_options_.push_back(std::move(text));
    }
    choose(select, kept);
}

void FakePage::choose(DomNode& select, const std::string& value) {
    select.props["value"] = value;
    // Relies on show_list giving each option its "value" attribute first.
    for (auto* option : select.children)
        option->props["selected"] = option->attrs.front().second == value ? "true" : "false";
}

std::string FakePage::body_html() const {
    std::string out;
    for (const auto* child : nodes_.at(1)->children)
        serialize(*child, out);
    return out;
}

std::string FakePage::head_html() const {
    std::string out;
    for (const auto* child : nodes_.at(2)->children)
        serialize(*child, out);
    return out;
}

std::uint32_t FakePage::find(const std::string& html_id) const {
    // Detached nodes are still in nodes_, so the climb to the topmost ancestor decides: it ends at
    // id 1 or 2 only for nodes in the page. Should two elements share an id attribute, the one
    // with the lower DOM id is returned.
    const auto in_page = [](const DomNode* node) {
        while (node->parent)
            node = node->parent;
        return node->id <= 2;
    };
    for (const auto& [id, node] : nodes_) {
        if (!in_page(node.get()))
            continue;
        for (const auto& [name, value] : node->attrs) {
            if (name == "id" && value == html_id)
                return id;
        }
    }
    return 0;
}

const FakePage::DomNode* FakePage::node(std::uint32_t id) const {
    auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : found->second.get();
}

}  // namespace ui::testing
