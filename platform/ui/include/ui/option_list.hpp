#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// One option of a select: its value and its text.
struct Choice {
    std::string value;
    std::string text;
};

// The options that many selects show alike (every contact of the user, say). The page receives the list once,
// however many selects show it, and fills each select from it (see `Node::options`). Copies are the same list and
// compare equal; two lists made apart differ even with equal choices, as signal handles do. A default one is no
// list at all.
class OptionList {
public:
    OptionList() = default;
    explicit OptionList(std::vector<Choice> choices);

    [[nodiscard]] const std::vector<Choice>& choices() const;
    // Whether some choice has `value`.
    [[nodiscard]] bool holds(std::string_view value) const;
    [[nodiscard]] const void* identity() const { return data_.get(); }
    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const OptionList& other) const { return data_ == other.data_; }

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

}  // namespace ui
