/*
 * Builds a batch of DOM edits directly as JSON text. Each edit method appends one array to the
 * shared string ops_: open() starts it with a one-letter code and an id, text() and number() add
 * further fields, and close() comes last. take() wraps the gathered edits in a message and empties
 * ops_ for the next batch.
 */
#include "batch_writer.hpp"

#include <array>
#include <charconv>

namespace ui::detail {

void append_json_string(std::string& out, std::string_view value) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += '"';
    for (char c : value) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; as unsigned they go through unchanged, which keeps UTF-8 text whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string BatchWriter::take(std::uint64_t ack) {
    std::string message = "[\"b\",";
    message += std::to_string(ack);
    message += ",[";
    message += ops_;
    message += "]]";
    ops_.clear();
    return message;
}

void BatchWriter::open(char op, std::uint32_t id) {
    // Only the first edit after take() goes without a comma, since ops_ is empty then.
    if (!ops_.empty())
        ops_ += ',';
    ops_ += "[\"";
    ops_ += op;
    ops_ += "\",";
    number(id);
}

// Unlike text(), writes no comma, so callers add their own. The largest 64-bit value has 20
// digits, so the buffer always suffices.
void BatchWriter::number(std::uint64_t value) {
    std::array<char, 24> digits{};
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    ops_.append(digits.data(), end);
}

void BatchWriter::text(std::string_view value) {
    ops_ += ',';
    append_json_string(ops_, value);
}

void BatchWriter::parent_and_close(std::uint32_t parent) {
    // Parent 0 leaves the field out: marker 7 gives "c",7 without a parent and "c",7,3 under
    // parent 3.
    if (parent != 0) {
        ops_ += ',';
        number(parent);
    }
    close();
}

void BatchWriter::create_element(std::uint32_t id, std::string_view tag, bool svg, std::uint32_t parent) {
    open('e', id);
    text(tag);
    ops_ += svg ? ",1" : ",0";
    parent_and_close(parent);
}

void BatchWriter::create_text(std::uint32_t id, std::string_view value, std::uint32_t parent) {
    open('t', id);
    text(value);
    parent_and_close(parent);
}

void BatchWriter::create_marker(std::uint32_t id, std::uint32_t parent) {
    open('c', id);
    parent_and_close(parent);
}

void BatchWriter::set_attribute(std::uint32_t id, std::string_view name, std::string_view value) {
    open('a', id);
    text(name);
    text(value);
    close();
}

void BatchWriter::remove_attribute(std::uint32_t id, std::string_view name) {
    open('r', id);
    text(name);
    close();
}

void BatchWriter::set_property(std::uint32_t id, std::string_view name, std::string_view value) {
    open('p', id);
    text(name);
    text(value);
    close();
}

void BatchWriter::set_property(std::uint32_t id, std::string_view name, bool value) {
    open('p', id);
    text(name);
    // A bare JSON boolean, since the string "false" would count as true in JavaScript.
    ops_ += value ? ",true" : ",false";
    close();
}

void BatchWriter::set_text(std::uint32_t id, std::string_view value) {
    open('x', id);
    text(value);
    close();
}

void BatchWriter::insert(std::uint32_t parent, std::uint32_t id, std::uint32_t before) {
    // The parent takes the id's place here, and a zero `before` is still written.
    open('i', parent);
    ops_ += ',';
    number(id);
    ops_ += ',';
    number(before);
    close();
}

void BatchWriter::remove(std::uint32_t id) {
    open('d', id);
    close();
}

void BatchWriter::listen(std::uint32_t id, std::string_view event, bool prevent_default) {
    open('l', id);
    text(event);
    ops_ += prevent_default ? ",1" : ",0";
    close();
}

void BatchWriter::unlisten(std::uint32_t id, std::string_view event) {
    open('u', id);
    text(event);
    close();
}

}  // namespace ui::detail
