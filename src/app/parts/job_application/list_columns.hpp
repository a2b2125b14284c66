#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

private:
    std::string Row::*text_ = nullptr;
    std::string (*make_)(const Row&) = nullptr;
};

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
