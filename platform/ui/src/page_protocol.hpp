#pragma once

// The page protocol on the C++ side, in one place: the messages sent to the page script (page/page.js) and the
// decoding of what it posts back.
//
// Down, each a JSON array:
//   ["b", ack, [op, ...], n] edit batch n (from 1) of one render pass (ack: the newest event handled); an op is
//                           ["n", parent, before, node, ...] (a new subtree, below) or [letter, id, ...] (an edit)
//   ["v", id, script]       an eval
//   ["R"]                   the page starts anew; the whole tree follows
// Edits of shared option lists (ui/option_list.hpp), kept by the page under ids of their own:
//   ["o", list, value, text, ...]  the page holds a list; ["O", list] it forgets it
//   ["s", select, list]            the select shows the list's options (list 0: none)
// Up, a post is a JSON array of messages:
//   ["e", sequence, element id, event name, value, key, [file names]]   an event
//   ["v", eval id, ok, text]                                            an eval result
//
// A new subtree's nodes are built detached in the page, then go into `parent` before `before` (0: at its end) at
// once. A node is a text (a string), a component's end marker (null) or an element [tag, attributes, child, ...]
// whose attributes are 0 (none), 1 (none, an SVG element) or [svg 0 or 1, name, value, ...]. Ids run in the order
// the nodes are written, each the previous one's plus one; a number before a node is that node's id instead.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "ui/node.hpp"

namespace ui::detail {

// DOM ids the page knows from the start.
inline constexpr std::uint32_t kBodyId = 1;
inline constexpr std::uint32_t kHeadId = 2;

// Writes the edit operations of one render pass as compact JSON arrays.
class BatchWriter {
public:
    [[nodiscard]] bool empty() const { return ops_.empty(); }
    std::string take(std::uint64_t ack, std::uint64_t number);
    // Forgets the edits written since the last take, and the lists the page held: a page that starts anew holds none.
    void drop() {
        ops_.clear();
        lists_.clear();
    }

    // A new subtree: its top nodes in order, an element's children between its begin and end. The edits written
    // while it is open (its properties and listeners) follow it in the batch.
    void open_subtree(std::uint32_t parent, std::uint32_t before);
    void begin_element(std::uint32_t id, std::string_view tag, bool svg,
                       const std::vector<std::pair<std::string, std::string>>& attributes);
    void end_element() { tree_ += ']'; }
    void text_node(std::uint32_t id, std::string_view text);
    void marker_node(std::uint32_t id);
    void close_subtree();
    void set_attribute(std::uint32_t id, std::string_view name, std::string_view value);
    void remove_attribute(std::uint32_t id, std::string_view name);
    void set_property(std::uint32_t id, std::string_view name, std::string_view value);
    void set_property(std::uint32_t id, std::string_view name, bool value);
    void set_text(std::uint32_t id, std::string_view text);
    void insert(std::uint32_t parent, std::uint32_t id, std::uint32_t before);
    void remove(std::uint32_t id);
    void listen(std::uint32_t id, std::string_view event, bool prevent_default);
    void unlisten(std::uint32_t id, std::string_view event);
    // A select that shows `list` more: the list's id in the page, the list written first when the page lacks it.
    std::uint32_t share_list(const OptionList& list);
    // One select fewer shows `list`; the page forgets a list that none shows.
    void unshare_list(const OptionList& list);
    void fill_select(std::uint32_t select, std::uint32_t list);

private:
    struct SharedList {
        std::uint32_t id = 0;
        std::size_t selects = 0;
    };

    void open(char op, std::uint32_t id);
    void text(std::string_view value);
    void close() { ops_ += ']'; }
    void node_id(std::uint32_t id);

    std::string ops_;
    std::string tree_;                                   // the open subtree
    std::size_t tree_at_ = 0;                            // where it goes in ops_
    std::uint32_t next_id_ = 0;                          // the id a node of the open subtree gets when none is written
    std::unordered_map<const void*, SharedList> lists_;  // by the list's identity
    std::uint32_t next_list_ = 1;
};

std::string eval_message(std::uint64_t id, std::string_view script);
std::string reset_message();

struct PageEvent {
    std::uint64_t sequence = 0;
    std::uint32_t element = 0;
    Event event;
};
struct EvalAnswer {
    std::uint64_t id = 0;
    bool ok = false;
    std::string text;
};
using PageMessage = std::variant<PageEvent, EvalAnswer>;

// The messages of one post, in order; messages of an unknown kind are skipped.
base::Result<std::vector<PageMessage>> decode_post(std::string_view body);

}  // namespace ui::detail
