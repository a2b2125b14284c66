/*
 * Turns edits and scripts into JSON text for the page, and the page's posts back into typed
 * messages. BatchWriter appends edits to one string, `ops_`, which take() wraps into a message and
 * empties. A new subtree is written into a second buffer between open_subtree() and
 * close_subtree(), then placed in `ops_` where it was opened. Option lists are counted by the
 * selects that use them, so one is written when first shared and dropped with its last user.
 */
#include "page_protocol.hpp"

#include <base/hex.hpp>
#include <base/utf8.hpp>

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

namespace ui::detail {

namespace {

// Appends `value` to `out` as a JSON string literal. Stored texts may hold bytes that are not UTF-8 (another tool, a
// damaged file): the web view refuses a script that is not, so each ill-formed part becomes U+FFFD, as a browser
// decodes it. U+2028 and U+2029 are escaped, as some engines take them for line ends in a script.
void append_json_string(std::string& out, std::string_view value) {
    out += '"';
    for (std::size_t at = 0; at < value.size();) {
        const base::Utf8Step step = base::decode_utf8(value.substr(at));
        const std::string_view part = value.substr(at, step.length);
        at += step.length;
        if (!step.code_point) {
            out += base::kReplacementCharacter;
        } else if (part == "\"" || part == "\\") {
            out += '\\';
            out += part;
        } else if (static_cast<unsigned char>(part[0]) < 0x20) {
            // JSON does not allow raw control characters inside a string.
            out += "\\u00" + base::hex(static_cast<unsigned char>(part[0]));
        } else if (part == "\u2028" || part == "\u2029") {
            out += part == "\u2028" ? "\\u2028" : "\\u2029";
        } else {
            out += part;
        }
    }
    out += '"';
}

void append_number(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
    std::array<char, 24> digits{};
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// A missing element or one of another type reads as an empty string, so a short message still
// decodes.
std::string text_at(const nlohmann::json& message, std::size_t index) {
    return index < message.size() && message[index].is_string() ? message[index].get<std::string>() : std::string();
}

// Missing, negative and fractional numbers read as 0.
std::uint64_t number_at(const nlohmann::json& message, std::size_t index) {
    return index < message.size() && message[index].is_number_unsigned() ? message[index].get<std::uint64_t>() : 0;
}

}  // namespace

std::string eval_message(std::uint64_t id, std::string_view script) {
    std::string message = "[\"v\",";
    message += std::to_string(id);
    message += ',';
    append_json_string(message, script);
    message += ']';
    return message;
}

std::string reset_message() {
    return "[\"R\"]";
}

base::Result<std::vector<PageMessage>> decode_post(std::string_view body) {
    // Parsing without exceptions gives a discarded value for malformed JSON; that is not an array
    // either, so both cases end in the same error.
    auto messages = nlohmann::json::parse(body, nullptr, false);
    if (!messages.is_array())
        return base::Error("the page sent a message that is not a list");
    std::vector<PageMessage> decoded;
    for (const auto& message : messages) {
        // One malformed entry is skipped and the rest of the post still decodes. Unknown kinds are
        // passed over in the same way.
        if (!message.is_array() || message.empty() || !message[0].is_string())
            continue;
        const auto kind = message[0].get<std::string>();
        if (kind == "e") {
            PageEvent event{number_at(message, 1), static_cast<std::uint32_t>(number_at(message, 2)),
                            Event{text_at(message, 3), text_at(message, 4), text_at(message, 5), {}}};
            if (message.size() > 6 && message[6].is_array()) {
                for (const auto& file : message[6]) {
                    if (file.is_string())
                        event.event.files.push_back(file.get<std::string>());
                }
            }
            decoded.emplace_back(std::move(event));
        } else if (kind == "v") {
            // Anything but a literal true in this place counts as a failed eval.
            const bool ok = message.size() > 2 && message[2].is_boolean() && message[2].get<bool>();
            decoded.emplace_back(EvalAnswer{number_at(message, 1), ok, text_at(message, 3)});
        }
    }
    return decoded;
}

// With no edits, take(7, 3) gives ["b",7,[],3]. Only the edits are cleared: shared lists and their
// ids carry over to later batches.
std::string BatchWriter::take(std::uint64_t ack, std::uint64_t number) {
    std::string message = "[\"b\",";
    message += std::to_string(ack);
    message += ",[";
    message += ops_;
    message += "],";
    message += std::to_string(number);
    message += ']';
    ops_.clear();
    return message;
}

// Starts an edit and leaves its array open for further arguments, so each call needs a close().
// For example, open('d', 5) and close() write ["d",5], with a comma in front unless the edit is
// the first.
void BatchWriter::open(char op, std::uint32_t id) {
    if (!ops_.empty())
        ops_ += ',';
    ops_ += "[\"";
    ops_ += op;
    ops_ += "\",";
    append_number(ops_, id);
}

void BatchWriter::text(std::string_view value) {
    ops_ += ',';
    append_json_string(ops_, value);
}

void BatchWriter::open_subtree(std::uint32_t parent, std::uint32_t before) {
    // Remembers where the subtree belongs. Edits written to `ops_` while it is open end up after
    // it, so they can refer to its nodes.
    tree_at_ = ops_.size();
    tree_ = tree_at_ > 0 ? ",[\"n\"," : "[\"n\",";
    append_number(tree_, parent);
    tree_ += ',';
    append_number(tree_, before);
    next_id_ = 0;
}

// Leaves out an id that is one more than the previous node's. Nodes 5, 6 and 9 write 5, nothing
// and 9; the reader has to count along in the same way.
void BatchWriter::node_id(std::uint32_t id) {
    tree_ += ',';
    if (id != next_id_) {
        append_number(tree_, id);
        tree_ += ',';
    }
    next_id_ = id + 1;
}

// Leaves the element's array open so that its children land inside it. A plain div starts as
// ["div",0 and one with a class as ["div",[0,"class","a"], where the number is the svg flag.
void BatchWriter::begin_element(std::uint32_t id, std::string_view tag, bool svg,
                                const std::vector<std::pair<std::string, std::string>>& attributes) {
    node_id(id);
    tree_ += '[';
    append_json_string(tree_, tag);
    if (attributes.empty()) {
        tree_ += svg ? ",1" : ",0";
        return;
    }
    tree_ += svg ? ",[1" : ",[0";
    for (const auto& [name, value] : attributes) {
        tree_ += ',';
        append_json_string(tree_, name);
        tree_ += ',';
        append_json_string(tree_, value);
    }
    tree_ += ']';
}

void BatchWriter::text_node(std::uint32_t id, std::string_view value) {
    node_id(id);
    append_json_string(tree_, value);
}

void BatchWriter::marker_node(std::uint32_t id) {
    node_id(id);
    tree_ += "null";
}

void BatchWriter::close_subtree() {
    tree_ += ']';
    // Edits written meanwhile start with a comma unless the batch was empty before the subtree.
    if (tree_at_ == 0 && !ops_.empty())
        tree_ += ',';
    // The offset still holds because edits only append to `ops_` meanwhile. take() must not run
    // while a subtree is open, as it would empty the string under it.
    ops_.insert(tree_at_, tree_);
    tree_.clear();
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
    // Written as a JSON boolean, not as a string, so the page can tell the two kinds of property
    // value apart.
    ops_ += value ? ",true" : ",false";
    close();
}

void BatchWriter::set_text(std::uint32_t id, std::string_view value) {
    open('x', id);
    text(value);
    close();
}

// The edit names the parent first, then the node to insert, then the node it goes before.
void BatchWriter::insert(std::uint32_t parent, std::uint32_t id, std::uint32_t before) {
    open('i', parent);
    ops_ += ',';
    append_number(ops_, id);
    ops_ += ',';
    append_number(ops_, before);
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

// Counts one more select for the list and returns its id, for use in fill_select(). Only the first
// select writes the choices, as value and text in turn; later ones reuse the id.
std::uint32_t BatchWriter::share_list(const OptionList& list) {
    auto [entry, added] = lists_.try_emplace(list.identity());
    ++entry->second.selects;
    if (!added)
        return entry->second.id;
    entry->second.id = next_list_++;
    open('o', entry->second.id);
    for (const Choice& choice : list.choices()) {
        text(choice.value);
        text(choice.text);
    }
    close();
    return entry->second.id;
}

void BatchWriter::unshare_list(const OptionList& list) {
    const auto found = lists_.find(list.identity());
    // With two selects on a list, the first call takes the count from 2 to 1 and stops here; the
    // second reaches 0 and writes the drop. An unknown list is ignored.
    if (found == lists_.end() || --found->second.selects > 0)
        return;
    open('O', found->second.id);
    close();
    // Once forgotten, the same list is written in full under a new id if it is shared again.
    lists_.erase(found);
}

// Refers to the list by the id from share_list(), whose edit has to reach the page before this
// one.
void BatchWriter::fill_select(std::uint32_t select, std::uint32_t list) {
    open('s', select);
    ops_ += ',';
    append_number(ops_, list);
    close();
}

}  // namespace ui::detail
