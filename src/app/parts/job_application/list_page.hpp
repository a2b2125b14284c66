#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/list_columns.hpp"
#include "qm_logger/logger.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/node.hpp"
#include "ui/resource.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// What the contact, job and interview lists share: a search box whose text loads the user's rows, a filter per
// column that narrows the loaded rows in memory (list_columns.hpp), and the table showing them.
//
// A list names its rows, load, columns and row with a traits struct:
//     using Row = ...;
//     static constexpr auto kId = &Row::...;  // the text that tells a row from the others
//     static constexpr auto kQuery = ...;  // (stop, search, user_id, first) -> base::Result<std::vector<Row>>,
//                                          // blocking; `stop` ends it once the next keystroke made it stale, and
//                                          // with `first` it reads only the first rows, if that is quick
//     static constexpr LogNames kLog = ...;
//     static constexpr std::array<Column<Row>, N> kColumns = ...;  // the filtered columns, after "Edit"
//     static ui::Node row(const RowProps<Row>&);  // a row of the table
namespace app::parts::job_application::list_page {

// The module and function a list logs under, and the rows its failed load names: "Error retriving <rows>. Error: ...".
struct LogNames {
    std::string_view module;
    std::string_view function;
    std::string_view rows;
};

// How many rows a search reads before the rest: more than the window of a tall screen holds.
inline constexpr std::size_t kFirstRows = 100;

// The newest search of a list whose first rows did not read quickly. A search holding its text finds only rows
// it found, so none sooner in the list's order: its first read would give up too, and is left out.
struct FirstReadsGivenUp {
    std::string search;
    [[nodiscard]] bool cover(const std::string& text) const {
        return !search.empty() && text.find(search) != std::string::npos;
    }
};

// The list's search: a blank text runs no query and keeps the rows shown; a failed query is logged and keeps
// them too. The search box stores its text trimmed, so a blank one is empty. The first rows come first, where
// they read quickly, so a search matching thousands shows its first screen while the rest are read; a search
// they all fit is done then. A search made stale by the next keystroke is interrupted, and its task never
// resumes: nothing of it is shown or logged.
template <typename List>
ui::Task<bool> load_rows(std::string search, std::string user_id, ui::Signal<std::vector<typename List::Row>> rows,
                         std::shared_ptr<FirstReadsGivenUp> given_up) {
    if (search.empty())
        co_return false;
    if (!given_up->cover(search)) {
        auto first = co_await ui::background(List::kQuery, search, user_id, std::optional<std::size_t>(kFirstRows));
        // One that gave up, or failed, leaves it to the whole list's read (which logs a failure).
        if (first.is_error()) {
            given_up->search = search;
        } else {
            const bool all = first->size() < kFirstRows;
            rows.set(std::move(first).value());
            if (all)
                co_return true;
        }
    }
    auto found =
        co_await ui::background(List::kQuery, std::move(search), std::move(user_id), std::optional<std::size_t>());
    if (found.is_error()) {
        qm_logger::log(qm_logger::kError, List::kLog.module, List::kLog.function, [&] {
            return "Error retriving " + std::string(List::kLog.rows) + ". Error: " + found.error().text();  // sic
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
    const auto given_up = ui::use_hook([] { return std::make_shared<FirstReadsGivenUp>(); });
    ui::use_resource<bool>(
        [](ui::Signal<std::string> text, std::string user, ui::Signal<Rows> found,
           std::shared_ptr<FirstReadsGivenUp> reads) {
            return load_rows<List>(text.get(), std::move(user), found, std::move(reads));
        },
        search, std::move(user_id), rows, given_up);
    return rows;
}

// The page: the search box, each write of which stores its text trimmed, over the table of the `count` rows,
// windowed: `row(i)` renders row i when it comes near the screen. The table's layout is fixed, its columns
// taking the shares of its width in `widths` whatever rows are drawn, and a long word wraps within its cell.
ui::Node list_layout(const ui::Signal<std::string>& search, ui::Node header, const std::vector<double>& widths,
                     std::size_t count, const std::function<ui::Node(std::size_t)>& row);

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
        header(columns[i].header_cell(filters[i]));
    const auto lowered = read_filters(filters);
    std::vector<const Row*> shown;
    for (const Row& row : rows.get())
        if (passes(row, columns, lowered))
            shown.push_back(&row);
    return list_layout(search, std::move(header), column_widths(columns, shown), shown.size(), [&](std::size_t i) {
        return ui::component(List::row, RowProps<Row>{*shown[i]}).key(shown[i]->*List::kId);
    });
}

}  // namespace app::parts::job_application::list_page
