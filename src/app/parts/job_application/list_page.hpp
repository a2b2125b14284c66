#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "ui/hooks.hpp"
#include "ui/node.hpp"
#include "ui/resource.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// What the contact, job and interview lists share: a search box whose text loads the user's rows, a filter per
// column that narrows the loaded rows in memory, and the table showing them.
//
// A list names its load with a traits struct:
//     using Row = ...;
//     static constexpr auto kQuery = ...;  // (stop, search, user_id) -> base::Result<std::vector<Row>>, blocking;
//                                          // `stop` ends it once the next keystroke made it stale
//     static constexpr std::string_view kModule, kFunction;
//     static constexpr std::string_view kRows;  // its failure's log line: "Error retriving <kRows>. Error: ..."
namespace app::parts::job_application::list_page {

// The list's search: a blank text runs no query and keeps the rows shown; a failed query is logged and keeps
// them too. A search made stale by the next keystroke is interrupted, and its task never resumes: nothing of it
// is shown or logged.
template <typename List>
ui::Task<bool> load_rows(std::string search, std::string user_id, ui::Signal<std::vector<typename List::Row>> rows) {
    if (qm_string_utils::trim(search).empty())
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
    explicit CellFilter(std::string_view typed);
    // An empty filter passes every cell without looking at it.
    [[nodiscard]] bool blank() const { return lower_.empty(); }
    [[nodiscard]] bool passes(std::string_view stored, Compare compare) const;

private:
    std::string lower_;
};

// The filters as they stand, each read in render (so a keystroke in one renders the list again).
template <std::size_t N>
std::array<CellFilter, N> read_filters(const Filters<N>& filters) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<CellFilter, N>{CellFilter(filters[I].get())...};
    }
    (std::make_index_sequence<N>());
}

// Whether the row passes every column's filter: each column names its cell by `field` and its rule by `compare`.
template <typename Row, typename Column, std::size_t N>
bool passes(const Row& row, const std::array<Column, N>& columns, const std::array<CellFilter, N>& filters) {
    for (std::size_t i = 0; i < N; ++i)
        if (!filters[i].passes(row.*columns[i].field, columns[i].compare))
            return false;
    return true;
}

// A header cell with its caption over a filter input; `type` is the input's type, nullptr for none.
ui::Node filter_input(const char* caption, const char* type, const char* id, const char* placeholder,
                      const ui::Signal<std::string>& filter);

// The page: the search box, each write of which stores its text trimmed, over the table of the `count` rows,
// windowed: `row(i)` renders row i when it comes near the screen.
ui::Node list_layout(const ui::Signal<std::string>& search, ui::Node header, std::size_t count,
                     const std::function<ui::Node(std::size_t)>& row);

}  // namespace app::parts::job_application::list_page
