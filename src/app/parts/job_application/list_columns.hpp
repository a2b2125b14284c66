#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/form.hpp"
#include "ui/hooks.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"

// The filtered columns of a list: each column's header cell, a caption over the control its filter is typed or
// chosen in, and the cell of a row that the filter tests.
namespace app::parts::job_application::list_page {

template <std::size_t N>
using Filters = std::array<ui::Signal<std::string>, N>;

// The texts of the list's N column filters, as typed, kept for the component's life.
template <std::size_t N>
const Filters<N>& use_filters() {
    return ui::use_hook([] {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return Filters<N>{((void)I, ui::Signal(std::string()))...};
        }
        (std::make_index_sequence<N>());
    });
}

// How a filter meets a cell: both in lower case, or the cell's text as stored with the filter in lower case.
enum class Compare : std::uint8_t { BothLowered, StoredAsIs };

// One column's filter, lower-cased once for all the rows it tests rather than once per row.
class CellFilter {
public:
    CellFilter() = default;
    explicit CellFilter(std::string_view typed);
    // An empty filter passes every cell without looking at it.
    [[nodiscard]] bool blank() const { return lower_.empty(); }
    [[nodiscard]] bool passes(std::string_view stored, Compare compare) const;

private:
    std::string lower_;
};

// A row's cell as its column's filter reads it: a text field of the row, or a text made from the row (made only
// for a filter that is not blank).
template <typename Row>
class Cell {
public:
    // Implicit, so that a column table names its cell by either.
    constexpr Cell(std::string Row::*text) : text_(text) {}
    constexpr Cell(std::string (*make)(const Row&)) : make_(make) {}

    [[nodiscard]] bool passes(const Row& row, const CellFilter& filter, Compare compare) const {
        if (filter.blank())
            return true;
        return text_ != nullptr ? filter.passes(row.*text_, compare) : filter.passes(make_(row), compare);
    }
    [[nodiscard]] std::string text(const Row& row) const { return text_ != nullptr ? row.*text_ : make_(row); }

private:
    std::string Row::*text_ = nullptr;
    std::string (*make_)(const Row&) = nullptr;
};

// The number of characters (code points) of a UTF-8 text.
std::size_t characters(std::string_view text);

// A header cell with its caption over a filter input; `type` is the input's type, nullptr for none.
ui::Node filter_input(const char* caption, const char* type, const char* id, const char* placeholder,
                      const ui::Signal<std::string>& filter);

// A header cell with its caption over a filter select: a blank option, then `options`. A required select shows
// the filter; another keeps the user's choice without being bound to it.
ui::Node filter_select(const char* caption, const char* id, const std::vector<ui::SelectOption>& options, bool required,
                       const ui::Signal<std::string>& filter);

using Options = const std::vector<ui::SelectOption>& (*)();

// One filtered column of a list: its header cell, caption over control, and the cell its filter tests. An input
// writes the filter at each input event, a select at each change.
template <typename Row>
struct Column {
    static constexpr Column input(const char* caption, const char* type, const char* id, const char* placeholder,
                                  Cell<Row> cell, Compare compare = Compare::BothLowered) {
        return {caption, id, type, placeholder, nullptr, false, cell, compare};
    }
    static constexpr Column select(const char* caption, const char* id, Options options, Cell<Row> cell,
                                   Compare compare = Compare::BothLowered) {
        return {caption, id, nullptr, nullptr, options, false, cell, compare};
    }
    static constexpr Column required_select(const char* caption, const char* id, Options options, Cell<Row> cell,
                                            Compare compare = Compare::BothLowered) {
        return {caption, id, nullptr, nullptr, options, true, cell, compare};
    }

    [[nodiscard]] ui::Node header_cell(const ui::Signal<std::string>& filter) const {
        if (options == nullptr)
            return filter_input(caption, type, id, placeholder, filter);
        return filter_select(caption, id, options(), required, filter);
    }

    const char* caption;
    const char* id;
    const char* type;         // an input's type; nullptr: none
    const char* placeholder;  // an input's placeholder
    Options options;          // a select's options after the blank one; nullptr: an input
    bool required;            // whether a select is required and shows the filter
    Cell<Row> cell;
    Compare compare;
};

// What a column needs of the table's width, in rem: the least width that shows its caption and its filter control
// whole, and for a column of texts (a text filter) the mean length of its texts, in characters.
struct ColumnNeed {
    double least = 0;
    std::optional<double> text_length;
};

// What the column of a filter control needs when its texts' mean length is `mean_length` characters: a select shows
// its longest option, a date input a date, a number input a salary of seven digits, and an input its placeholder
// and a typical value, as long as the column's texts are but no longer than a word or two typed in a filter.
ColumnNeed column_need(const char* caption, const char* type, Options options, const char* placeholder,
                       double mean_length);

// The shares of the table's width the columns take, the Edit column first: every column gets its least width (at
// the width a table has beside the navigation bar in a 1280 px window), and the text columns share the rest after
// the mean length of their texts.
std::vector<double> column_shares(const std::vector<ColumnNeed>& needs);

// The mean length of each column's texts in characters, over at most `kSampledRows` rows spread over the list.
inline constexpr std::size_t kSampledRows = 500;
template <typename Row, std::size_t N>
std::vector<double> mean_lengths(const std::array<Column<Row>, N>& columns, const std::vector<const Row*>& rows) {
    std::vector<double> sums(N, 0.0);
    const std::size_t step = rows.size() > kSampledRows ? rows.size() / kSampledRows : 1;
    std::size_t sampled = 0;
    for (std::size_t i = 0; i < rows.size(); i += step, ++sampled)
        for (std::size_t c = 0; c < N; ++c)
            sums[c] += static_cast<double>(characters(columns[c].cell.text(*rows[i])));
    for (double& sum : sums)
        sum = sampled > 0 ? sum / static_cast<double>(sampled) : 0.0;
    return sums;
}

// The table's column widths for `rows` shown under `columns`, the Edit column first (see column_shares).
template <typename Row, std::size_t N>
std::vector<double> column_widths(const std::array<Column<Row>, N>& columns, const std::vector<const Row*>& rows) {
    const std::vector<double> lengths = mean_lengths(columns, rows);
    std::vector<ColumnNeed> needs;
    for (std::size_t c = 0; c < N; ++c)
        needs.push_back(
            column_need(columns[c].caption, columns[c].type, columns[c].options, columns[c].placeholder, lengths[c]));
    return column_shares(needs);
}

// The filters as they stand, each read in render (so a keystroke in one renders the list again).
template <std::size_t N>
std::array<CellFilter, N> read_filters(const Filters<N>& filters) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<CellFilter, N>{CellFilter(filters[I].get())...};
    }
    (std::make_index_sequence<N>());
}

// Whether the row passes every column's filter.
template <typename Row, std::size_t N>
bool passes(const Row& row, const std::array<Column<Row>, N>& columns, const std::array<CellFilter, N>& filters) {
    for (std::size_t i = 0; i < N; ++i)
        if (!columns[i].cell.passes(row, filters[i], columns[i].compare))
            return false;
    return true;
}

}  // namespace app::parts::job_application::list_page
