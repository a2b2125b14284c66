/*
 * Holds the choices behind a shared pointer, with a set of their values for quick lookup.
 */
#include "ui/option_list.hpp"

#include <unordered_set>

namespace ui {

struct OptionList::Data {
    std::vector<Choice> choices;
    std::unordered_set<std::string_view> values;  // views into `choices`
};

OptionList::OptionList(std::vector<Choice> choices) {
    auto data = std::make_shared<Data>();
    // Moved into place before indexing: the set's views point into these strings, so the vector
    // must not change afterwards.
    data->choices = std::move(choices);
    data->values.reserve(data->choices.size());
    for (const Choice& choice : data->choices)
        data->values.insert(choice.value);
    data_ = std::move(data);
}

const std::vector<Choice>& OptionList::choices() const {
    // Gives a list without data something lasting to return by reference.
    static const std::vector<Choice> kNone;
    return data_ ? data_->choices : kNone;
}

bool OptionList::holds(std::string_view value) const {
    return data_ && data_->values.contains(value);
}

}  // namespace ui
