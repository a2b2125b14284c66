#pragma once

// Writes the edit operations of one render pass as compact JSON arrays: ["b", ack, [op, ...]].

#include <cstdint>
#include <string>
#include <string_view>

namespace ui::detail {

class BatchWriter {
public:
    [[nodiscard]] bool empty() const { return ops_.empty(); }
    std::string take(std::uint64_t ack);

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

// Appends `value` to `out` as a JSON string literal.
void append_json_string(std::string& out, std::string_view value);

}  // namespace ui::detail
