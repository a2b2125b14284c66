#include "app/parts/job_application/list_columns.hpp"

#include <algorithm>
#include <numeric>

#include "base/utf8.hpp"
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
constexpr double kTableWidth = 66.5;  // a table beside the navigation bar and the scroll bar in a 1280 px window
constexpr double kEditWidth = 4.5;
constexpr double kCharacter = 0.6;       // a wide character of the body font
constexpr double kCellPadding = 1;       // a cell's padding, both sides
constexpr double kInputPadding = 1.625;  // an input's padding and border, both sides
constexpr double kSelectPadding = 3.25;  // a select's padding and arrow
constexpr double kSpinButtons = 1.25;    // a number input's spin buttons
constexpr double kDateWidth = 10;        // a date input with its calendar button
constexpr double kSalaryDigits = 7;      // the digits a salary filter shows
constexpr double kTypicalFilter = 12;    // the characters a text filter shows at most of a typical value
constexpr double kLongestText = 60;      // texts longer than this wrap whatever the width, and weigh no more

// The width of `count` characters of a text not known yet.
double typical_width(double count) {
    return count * kCharacter;
}

// The width of a known text (a caption, a placeholder, an option), each character as wide as it is in the widest
// body font at hand: a narrow letter or a space a little over a third of a rem, a digit a little more than a small
// letter, a capital more, m and w the most.
double text_width(std::string_view text) {
    constexpr std::string_view kNarrow = " fijlrtI.,:;'!|()-";
    constexpr std::string_view kWide = "mwMW@%";
    double width = 0;
    for (const char c : text) {
        if (base::is_utf8_continuation(static_cast<unsigned char>(c)))
            continue;  // the rest of a character begun before
        if (kNarrow.find(c) != std::string_view::npos)
            width += 0.35;
        else if (kWide.find(c) != std::string_view::npos)
            width += 1;
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            width += c >= 'A' ? 0.8 : 0.65;
        else
            width += kCharacter;
    }
    return width;
}

double filter_width(const char* type, Options options, const char* placeholder, double mean_length) {
    const std::string_view kind = type != nullptr ? type : "text";
    if (options != nullptr) {
        double widest = 0;
        for (const auto& choice : options())
            widest = std::max(widest, text_width(choice.label));
        return widest + kSelectPadding;
    }
    if (kind == "date")  // shows the date's format, never the placeholder
        return kDateWidth - kCellPadding;
    const double hint = placeholder != nullptr ? text_width(placeholder) : 0;
    if (kind == "number")
        return std::max(hint, typical_width(kSalaryDigits)) + kInputPadding + kSpinButtons;
    return std::max(hint, typical_width(std::min(mean_length, kTypicalFilter))) + kInputPadding;
}

}  // namespace

std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return !base::is_utf8_continuation(static_cast<unsigned char>(c)); }));
}

ColumnNeed column_need(const char* caption, const char* type, Options options, const char* placeholder,
                       double mean_length) {
    const double least =
        std::max(text_width(caption), filter_width(type, options, placeholder, mean_length)) + kCellPadding;
    const bool texts = options == nullptr && (type == nullptr || std::string_view(type) == "text");
    return {least, texts ? std::optional(mean_length) : std::nullopt};
}

std::vector<double> column_shares(const std::vector<ColumnNeed>& needs) {
    // Each column's least width, and what a text column would like beyond it.
    std::vector<double> least{kEditWidth};
    std::vector<double> more{0};
    for (const ColumnNeed& need : needs) {
        least.push_back(need.least);
        const double text =
            need.text_length ? typical_width(std::min(*need.text_length, kLongestText)) + kCellPadding : 0;
        more.push_back(std::max(0.0, text - need.least));
    }
    // Texts no wider than their columns' least: the text columns alike.
    if (std::accumulate(more.begin(), more.end(), 0.0) == 0)
        for (std::size_t c = 1; c < more.size(); ++c)
            more[c] = needs[c - 1].text_length ? 1 : 0;
    // A table too narrow for every least width takes what it lacks from the text columns: their filters show a
    // little less of a typical value, while a select, a date or a number still shows what it holds.
    const double over = std::accumulate(least.begin(), least.end(), 0.0) - kTableWidth;
    double texts = 0;
    for (std::size_t c = 1; c < least.size(); ++c)
        texts += needs[c - 1].text_length ? least[c] : 0;
    if (over > 0 && texts > 2 * over)
        for (std::size_t c = 1; c < least.size(); ++c)
            least[c] -= needs[c - 1].text_length ? over * least[c] / texts : 0;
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
