#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/common/shared/ui_state.hpp"
#include "qm_logger/logger.hpp"
#include "ui/form.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/node.hpp"
#include "ui/resource.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// What the contact, job and interview lists share: a search box whose text loads the user's rows, a filter per
// column that narrows the loaded rows in memory, and the table showing them.
//
// A list names its rows, load, columns and row with a traits struct:
//     using Row = ...;
//     static constexpr auto kQuery = ...;  // (search, user_id) -> base::Result<std::vector<Row>>, blocking
//     static constexpr std::string_view kModule, kFunction;
//     static constexpr std::string_view kRows;  // its failure's log line: "Error retriving <kRows>. Error: ..."
//     static constexpr std::array<Column<Row>, N> kColumns = ...;  // the filtered columns, after "Edit"
//     static ui::Node row(const RowProps<Row>&);  // a row of the table
//     static constexpr auto kKey = &Row::...;  // the row's id, its key among the table's rows
namespace app::parts::job_application::list_page {

// The list's search: a blank text runs no query and keeps the rows shown; a failed query is logged and keeps
// them too. The search box stores its text trimmed, so a blank one is empty.
template <typename List>
ui::Task<bool> load_rows(std::string search, std::string user_id, ui::Signal<std::vector<typename List::Row>> rows) {
    if (search.empty())
        co_return false;
    auto found = co_await ui::background(List::kQuery, std::move(search), std::move(user_id));
    if (found.is_error()) {
        qm_logger::log(qm_logger::kError, List::kModule, List::kFunction, [&] {
            return "Error retriving " + std::string(List::kRows) + ". Error: " + found.error().text();  // sic
        });
        co_return false;
    }
    rows.set(std::move(found).value());
    co_return true;
}

// The rows the search box's text loads. The load reads the search signal, so every write of the box runs it
// again, also of the same text.
template <typename List>
ui::Signal<std::vector<typename List::Row>> use_searched_rows(ui::Signal<std::string> search, std::string user_id) {
    using Rows = std::vector<typename List::Row>;
    const auto rows = ui::use_signal(Rows());
    ui::use_resource<bool>([](ui::Signal<std::string> text, std::string user,
                              ui::Signal<Rows> found) { return load_rows<List>(text.get(), std::move(user), found); },
                           search, std::move(user_id), rows);
    return rows;
}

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

// The control a column's filter is typed or chosen in.
enum class Control : std::uint8_t {
    Input,           // an input showing the filter, which each input event writes
    Select,          // a select keeping the user's choice (not bound to the filter), which each change writes
    RequiredSelect,  // a required select showing the filter, which each change writes
};

// One filtered column of a list: its head cell, caption over control, and the cell its filter tests.
template <typename Row>
struct Column {
    const char* caption;
    const char* id;
    Control control = Control::Input;
    const char* type = nullptr;                                   // an input's type; nullptr: none
    const char* placeholder = nullptr;                            // an input's placeholder
    const std::vector<ui::SelectOption>& (*options)() = nullptr;  // a select's options after the blank one
    Cell<Row> cell;
    Compare compare = Compare::BothLowered;
};

// A header cell with its caption over a filter input; `type` is the input's type, nullptr for none.
ui::Node filter_input(const char* caption, const char* type, const char* id, const char* placeholder,
                      const ui::Signal<std::string>& filter);

// A header cell with its caption over a filter select: a blank option, then `options`.
ui::Node filter_select(const char* caption, const char* id, const std::vector<ui::SelectOption>& options, bool required,
                       const ui::Signal<std::string>& filter);

template <typename Row>
ui::Node filter_cell(const Column<Row>& column, const ui::Signal<std::string>& filter) {
    if (column.control == Control::Input)
        return filter_input(column.caption, column.type, column.id, column.placeholder, filter);
    return filter_select(column.caption, column.id, column.options(), column.control == Control::RequiredSelect,
                         filter);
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

// The page: the search box, each write of which stores its text trimmed, over the table of the `count` rows,
// windowed: `row(i)` renders row i when it comes near the screen.
ui::Node list_layout(const ui::Signal<std::string>& search, ui::Node header, std::size_t count,
                     const std::function<ui::Node(std::size_t)>& row);

// A table row's properties: it renders again only when its row changed.
template <typename Row>
struct RowProps {
    Row row;
    bool operator==(const RowProps&) const = default;
};

// The list page of `List` over the search box's text `search`: the user's rows it loads that pass the column
// filters, each with its Edit link.
template <typename List>
ui::Node list_content(const ui::Signal<std::string>& search) {
    using Row = typename List::Row;
    const auto& columns = List::kColumns;
    constexpr std::size_t kCount = std::tuple_size_v<std::remove_cvref_t<decltype(List::kColumns)>>;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto rows = use_searched_rows<List>(search, user_id);
    const auto& filters = use_filters<kCount>();

    auto header = ui::html::tr()(ui::html::th()("Edit"));
    for (std::size_t i = 0; i < kCount; ++i)
        header(filter_cell(columns[i], filters[i]));
    const auto lowered = read_filters(filters);
    std::vector<const Row*> shown;
    for (const Row& row : rows.get())
        if (passes(row, columns, lowered))
            shown.push_back(&row);
    return list_layout(search, std::move(header), shown.size(), [&](std::size_t i) {
        return ui::component(List::row, RowProps<Row>{*shown[i]}).key(shown[i]->*List::kKey);
    });
}

}  // namespace app::parts::job_application::list_page
