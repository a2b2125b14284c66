#include "app/parts/job_application/list_columns.hpp"

#include <algorithm>
#include <numeric>

#include "qm_string_utils/lower_case.hpp"
#include "ui/html.hpp"

namespace app::parts::job_application::list_page {

CellFilter::CellFilter(std::string_view typed) : lower_(qm_string_utils::to_lowercase(typed)) {}

bool CellFilter::passes(std::string_view stored, Compare compare) const {
    if (blank())
        return true;
    if (compare == Compare::BothLowered)
        return qm_string_utils::to_lowercase(stored).find(lower_) != std::string::npos;
    return stored.find(lower_) != std::string_view::npos;
}

namespace {

// Widths in rem at Bootstrap's font, with the cell's own padding.
constexpr double kTableWidth = 67.5;  // a table beside the navigation bar in a 1280 px window
constexpr double kEditWidth = 4.5;
constexpr double kCharacter = 0.6;       // a wide character of the body font
constexpr double kCellPadding = 1;       // a cell's padding, both sides
constexpr double kSelectPadding = 3.25;  // a select's padding and arrow
constexpr double kDateWidth = 10;        // a date input with its calendar button
constexpr double kNumberWidth = 9;       // a salary of seven digits with its spin buttons
constexpr double kLongestText = 60;      // texts longer than this wrap whatever the width, and weigh no more

double caption_width(const char* caption) {
    return static_cast<double>(characters(caption)) * kCharacter + kCellPadding;
}

}  // namespace

std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

std::optional<double> control_width(const char* type, Options options) {
    if (options != nullptr) {
        std::size_t longest = 0;
        for (const auto& choice : options())
            longest = std::max(longest, characters(choice.label));
        return static_cast<double>(longest) * kCharacter + kSelectPadding + kCellPadding;
    }
    if (type != nullptr && std::string_view(type) == "date")
        return kDateWidth;
    if (type != nullptr && std::string_view(type) == "number")
        return kNumberWidth;
    return std::nullopt;
}

std::vector<double> column_shares(const std::vector<std::optional<double>>& controls,
                                  const std::vector<double>& lengths, const std::vector<const char*>& captions) {
    // Each column's least width, and what a text column would like beyond it.
    std::vector<double> least{kEditWidth};
    std::vector<double> more{0};
    for (std::size_t c = 0; c < controls.size(); ++c) {
        const double caption = caption_width(captions[c]);
        least.push_back(controls[c] ? std::max(*controls[c], caption) : caption);
        const double text = std::min(lengths[c], kLongestText) * kCharacter + kCellPadding;
        more.push_back(controls[c] ? 0 : std::max(0.0, text - caption));
    }
    // Texts no longer than their captions: the text columns alike.
    if (std::accumulate(more.begin(), more.end(), 0.0) == 0)
        for (std::size_t c = 1; c < more.size(); ++c)
            more[c] = controls[c - 1] ? 0 : 1;
    const double wanted = std::accumulate(more.begin(), more.end(), 0.0);
    const double needed = std::accumulate(least.begin(), least.end(), 0.0);
    // The room left once every column has its least goes to the text columns after what they would like; a
    // table too narrow for the least widths shares them out.
    const double room = wanted > 0 ? std::max(0.0, kTableWidth - needed) : 0;
    std::vector<double> shares;
    for (std::size_t c = 0; c < least.size(); ++c)
        shares.push_back((least[c] + (wanted > 0 ? room * more[c] / wanted : 0)) / (needed + room));
    return shares;
}

ui::Node filter_input(const char* caption, const char* type, const char* id, const char* placeholder,
                      const ui::Signal<std::string>& filter) {
    using namespace ui::html;
    auto box = input();
    if (type != nullptr)
        box.attr("type", type);
    return th()(caption, std::move(box)
                             .cls("form-control")
                             .id(id)
                             .attr("placeholder", placeholder)
                             .value(filter.get())
                             .on_input([filter](const ui::Event& e) { filter.set(e.value); }));
}

ui::Node filter_select(const char* caption, const char* id, const std::vector<ui::SelectOption>& options, bool required,
                       const ui::Signal<std::string>& filter) {
    using namespace ui::html;
    std::vector<ui::Node> items;
    items.reserve(options.size() + 1);
    items.push_back(option().attr("value", ""));
    for (const auto& choice : options)
        items.push_back(option().attr("value", choice.value)(choice.label));
    auto box = select().cls("form-select").id(id);
    if (required)
        box.attr("required", "true").value(filter.get());
    return th()(caption,
                std::move(box).on_change([filter](const ui::Event& e) { filter.set(e.value); })(std::move(items)));
}

}  // namespace app::parts::job_application::list_page
