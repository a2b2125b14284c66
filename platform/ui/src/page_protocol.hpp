#pragma once

// The page protocol on the C++ side, in one place: the messages sent to the page script (page/page.js) and the
// decoding of what it posts back.
//
// Down, each a JSON array:
//   ["b", ack, [op, ...], n] edit batch n (from 1) of one render pass (ops below; ack: the newest event handled)
//   ["v", id, script]       an eval
//   ["R"]                   the page starts anew; the whole tree follows
// Up, a post is a JSON array of messages:
//   ["e", sequence, element id, event name, value, key, [file names]]   an event
//   ["v", eval id, ok, text]                                            an eval result

#include <cstdint>
#include <string>
#include <string_view>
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

    // `parent` (0: none) is an element being built in this batch: the new node goes at its end at once, which
    // spares an insert op per node of a new subtree.
    void create_element(std::uint32_t id, std::string_view tag, bool svg, std::uint32_t parent = 0);
    void create_text(std::uint32_t id, std::string_view text, std::uint32_t parent = 0);
    void create_marker(std::uint32_t id, std::uint32_t parent = 0);
    void set_attribute(std::uint32_t id, std::string_view name, std::string_view value);
    void remove_attribute(std::uint32_t id, std::string_view name);
    void set_property(std::uint32_t id, std::string_view name, std::string_view value);
    void set_property(std::uint32_t id, std::string_view name, bool value);
    void set_text(std::uint32_t id, std::string_view text);
    void insert(std::uint32_t parent, std::uint32_t id, std::uint32_t before);
    void remove(std::uint32_t id);
    void listen(std::uint32_t id, std::string_view event, bool prevent_default);
    void unlisten(std::uint32_t id, std::string_view event);

private:
    void open(char op, std::uint32_t id);
    void number(std::uint64_t value);
    void text(std::string_view value);
    void close() { ops_ += ']'; }
    void parent_and_close(std::uint32_t parent);

    std::string ops_;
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
