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

#include "app/common/entry_writes.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/list_columns.hpp"
#include "qm_logger/logger.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast_state.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/node.hpp"
#include "ui/resource.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"
#include "ui/turns.hpp"

// What the contact, job and interview lists share: a search box whose text loads the user's rows, a filter per
// column that narrows the loaded rows in memory (list_columns.hpp), and the table showing them.
//
// A list names its rows, load, columns and row with a traits struct:
//     using Row = ...;
//     static constexpr auto kId = &Row::...;  // the text that tells a row from the others
//     static constexpr auto kQuery = ...;  // (stop, search, user_id, first) -> base::Result<std::vector<Row>>,
//                                          // blocking; `stop` ends it once the next keystroke made it stale, and
//                                          // with `first` it reads only the first rows, if that is quick
//     static constexpr std::array kTables = {records::k...Table, ...};  // the tables its rows are read from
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

// What the list says of the rows it shows when they are not the whole answer of a search; empty when they are.
struct ListNote {
    std::string text;
    bool failed = false;  // the rest could not be read, and is not being read
    bool operator==(const ListNote&) const = default;
};

// A list's searches, kept across them: the first reads that gave up, and the search whose first rows are shown
// while the rest of its answer is missing.
struct SearchState {
    FirstReadsGivenUp given_up;
    std::optional<std::string> cut_short;
};

// Where a list's load puts what it read and what it has to say about it.
template <typename Row>
struct ListOutput {
    ui::Signal<std::vector<Row>> rows;
    ui::Signal<ListNote> note;
    ui::Signal<qm_toast::ToastState> toast;
    std::shared_ptr<SearchState> state;
    bool operator==(const ListOutput&) const = default;
};

// The list's search: a blank text runs no query and keeps the rows shown; a failed query is logged, shown in a
// caution toast (until a read succeeds) and keeps them too. The search box stores its text trimmed, so a blank one is
// empty. The first rows come first, where they read quickly, so a search matching thousands shows its first screen
// while the rest are read; a search they all fit is done then. First rows are never shown as the whole answer: the list
// says that the rest is read, and that it is missing when that read fails; a blank search reads the rest of the rows
// shown. A search made stale by the next keystroke is interrupted, and its task never resumes: nothing of it is
// shown or logged. The reads wait for the writes asked for before on the tables of its rows (a form's save, the list
// opened before it was written), as the forms' loads do, and keep the turns until they have read.
template <typename List>
ui::Task<bool> load_rows(std::string search, std::string user_id, ListOutput<typename List::Row> out) {
    SearchState& state = *out.state;
    if (search.empty() && !state.cut_short)
        co_return false;
    std::vector<ui::Turns::Turn> turns;
    for (const std::string_view table : List::kTables) {
        auto turn = co_await app::common::area_turn(app::common::area_of(table, user_id));
        turns.push_back(std::move(turn));
    }
    if (search.empty()) {
        // 1. Clearing the box keeps the rows shown, so the rest of their answer is read.
        search = *state.cut_short;
    } else if (!state.given_up.cover(search)) {
        // 2. The first rows, where they read quickly.
        auto first = co_await ui::background(List::kQuery, search, user_id, std::optional<std::size_t>(kFirstRows));
        // One that gave up, or failed, leaves it to the whole list's read (which reports a failure).
        if (first.is_error()) {
            state.given_up.search = search;
        } else {
            const bool all = first->size() < kFirstRows;
            // A failure that an earlier read reported is over.
            qm_toast::hide_toast(out.toast);
            out.rows.set(std::move(first).value());
            state.cut_short = all ? std::nullopt : std::optional<std::string>(search);
            out.note.set(
                all ? ListNote{}
                    : ListNote{"The first " + std::to_string(kFirstRows) + " rows are shown while the rest are read."});
            if (all)
                co_return true;
        }
    }
    // 3. The whole list.
    auto found =
        co_await ui::background(List::kQuery, std::move(search), std::move(user_id), std::optional<std::size_t>());
    if (found.is_error()) {
        const std::string message =
            "Error retriving " + std::string(List::kLog.rows) + ". Error: " + found.error().text();  // sic
        qm_logger::log(qm_logger::kError, List::kLog.module, List::kLog.function, [&] { return message; });
        qm_toast::show_load_failure(out.toast, message);
        if (state.cut_short) {
            out.note.set(ListNote{
                "Only the first " + std::to_string(kFirstRows) + " rows are shown: the rest could not be read.", true});
        }
        co_return false;
    }
    qm_toast::hide_toast(out.toast);
    out.rows.set(std::move(found).value());
    state.cut_short.reset();
    out.note.set(ListNote{});
    co_return true;
}

// The rows the search box's text loads, and the list's note on them. The load reads the search signal, so every
// write of the box runs it again, also of the same text.
template <typename List>
ListOutput<typename List::Row> use_searched_rows(ui::Signal<std::string> search, std::string user_id,
                                                 ui::Signal<qm_toast::ToastState> toast) {
    using Row = typename List::Row;
    const ListOutput<Row> out{ui::use_signal(std::vector<Row>()), ui::use_signal(ListNote{}), std::move(toast),
                              ui::use_hook([] { return std::make_shared<SearchState>(); })};
    ui::use_resource<bool>(
        [](ui::Signal<std::string> text, std::string user, ListOutput<Row> output) {
            return load_rows<List>(text.get(), std::move(user), std::move(output));
        },
        search, std::move(user_id), out);
    return out;
}

// The page: the search box, each write of which stores its text trimmed, the note on the rows when there is
// one, the table of the `count` rows, windowed (`row(i)` renders row i when it comes near the screen), and the
// toast. The table's layout is fixed, its columns taking the shares of its width in `widths` whatever rows are
// drawn, and a long word wraps within its cell.
ui::Node list_layout(const ui::Signal<std::string>& search, const ListNote& note, ui::Node header,
                     const std::vector<double>& widths, std::size_t count,
                     const std::function<ui::Node(std::size_t)>& row, const ui::Signal<qm_toast::ToastState>& toast);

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
    const auto toast = ui::use_signal(qm_toast::ToastState{});
    const auto loaded = use_searched_rows<List>(search, user_id, toast);
    const auto& filters = use_filters<kCount>();

    auto header = ui::html::tr()(ui::html::th()("Edit"));
    for (std::size_t i = 0; i < kCount; ++i)
        header(columns[i].header_cell(filters[i]));
    const auto lowered = read_filters(filters);
    std::vector<const Row*> shown;
    for (const Row& row : loaded.rows.get())
        if (passes(row, columns, lowered))
            shown.push_back(&row);
    return list_layout(
        search, loaded.note.get(), std::move(header), column_widths(columns, shown), shown.size(),
        [&](std::size_t i) { return ui::component(List::row, RowProps<Row>{*shown[i]}).key(shown[i]->*List::kId); },
        toast);
}

}  // namespace app::parts::job_application::list_page
