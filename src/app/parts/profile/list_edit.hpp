#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/write_guard.hpp"
#include "base/result.hpp"
#include "qm_logger/logger.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast_state.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// What the two list pages of the profile (web links, work experience) share: rows named by a key of their own,
// never by their position, so that a save or a delete reaches the row the user meant even after other rows
// went away; and the saves and deletes of one row take turns (the page's WriteGuard), so that once they have
// settled the database holds what the page shows.
//
// A page describes its rows with a traits struct:
//     using Row = ...; using Record = ...;                          // what the list holds, what a save stores
//     static const std::string& key(const Row&);                    // stable for the row's whole life
//     static std::optional<std::string> stored(const Row&);         // its stored record's id, once it has one
//     static Record record(const Row&, const std::string& user_id); // what a save of the row writes
//     static base::Result<std::uint64_t> save(const Record&);       // blocking, run on the worker pool
//     static void saved(Row&, const Record&);                       // the row after its record was stored
//     static base::Result<std::uint64_t> remove(const Row&);        // blocking, run on the worker pool
//     static constexpr ListTexts kTexts;
namespace app::parts::profile {

using qm_toast::ToastKind;
using qm_toast::ToastState;

using RowKeys = std::set<std::string>;

template <typename Row>
struct EditedList {
    ui::Signal<std::vector<Row>> rows;
    ui::Signal<RowKeys> changed;  // rows edited since their last successful save
    ui::Signal<ToastState> toast;
    app::common::WriteGuard guard;  // keyed by the row's key

    bool operator==(const EditedList&) const = default;
};

// A list with no rows, nothing marked and no toast shown; made in the page's use_hook.
template <typename Row>
EditedList<Row> new_edited_list() {
    return {ui::Signal(std::vector<Row>()), ui::Signal(RowKeys()), ui::Signal(ToastState()), app::common::WriteGuard()};
}

// The click handler of a button that tells the form's next submit what to do.
inline ui::Handler set_action(const ui::Signal<std::uint8_t>& action, std::uint8_t code) {
    return [action, code](const ui::Event&) { action.set(code); };
}

// The page's own words for its toasts and log lines.
struct ListTexts {
    std::string_view module;
    std::string_view save_function;
    std::string_view save_failed_log;  // followed by the error text
    std::string_view save_failed;      // the toast when any row failed
    std::string_view saved;            // the toast when all rows saved, followed by their number
    std::string_view delete_function;
    std::string_view delete_failed_log;
    std::string_view deleted;
};

using qm_toast::hide_toast;
using qm_toast::hide_working;
using qm_toast::show_toast;
using qm_toast::show_working;

template <typename Traits>
const typename Traits::Row* find_row(const std::vector<typename Traits::Row>& rows, std::string_view key) {
    for (const auto& row : rows)
        if (Traits::key(row) == key)
            return &row;
    return nullptr;
}

// The rows a load read, before the rows the user added while it ran (the list holds nothing else until then).
// An added row saved before the load read is shown once, as the user's row.
template <typename Traits>
void show_loaded(const EditedList<typename Traits::Row>& list, std::vector<typename Traits::Row> loaded) {
    using Row = typename Traits::Row;
    list.rows.update([&](std::vector<Row>& rows) {
        std::erase_if(loaded, [&](const Row& read) {
            return std::any_of(rows.begin(), rows.end(),
                               [&](const Row& added) { return Traits::stored(added) == Traits::stored(read); });
        });
        rows.insert(rows.begin(), std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
    });
}

// An input of the row committed a value: the row changes and is marked for the next save.
template <typename Traits, typename Change>
void edit_row(const EditedList<typename Traits::Row>& list, const std::string& key, Change&& change) {
    bool found = false;
    list.rows.update([&](std::vector<typename Traits::Row>& rows) {
        for (auto& row : rows)
            if (Traits::key(row) == key) {
                change(row);
                found = true;
            }
    });
    if (found)
        list.changed.update([&](RowKeys& keys) { keys.insert(key); });
}

// Writes every marked row, one after the other, each as it is when the row's turn comes. A row stays marked when
// its save failed, or when it was edited again while its save ran; a row that left the list (deleted while the
// save waited for its turn) is not written. A save that wrote nothing takes its working toast away.
template <typename Traits>
ui::Task<> save_changed_rows(EditedList<typename Traits::Row> list, std::string user_id) {
    if (list.changed.peek().empty())
        co_return;
    show_working(list.toast);
    std::uint64_t saved = 0;
    std::uint64_t failed = 0;
    const RowKeys keys = list.changed.peek();
    for (const auto& key : keys) {
        const auto turn = co_await list.guard.turn(key);
        const auto* row = find_row<Traits>(list.rows.peek(), key);
        if (row == nullptr) {
            list.changed.update([&](RowKeys& marked) { marked.erase(key); });
            continue;
        }
        const auto record = Traits::record(*row, user_id);
        const auto written = co_await ui::background(&Traits::save, record);
        if (!written) {
            ++failed;
            qm_logger::log(qm_logger::kError, Traits::kTexts.module, Traits::kTexts.save_function,
                           [&] { return std::string(Traits::kTexts.save_failed_log) + written.error().text(); });
            continue;
        }
        ++saved;
        bool unchanged = false;
        list.rows.update([&](std::vector<typename Traits::Row>& rows) {
            for (auto& current : rows)
                if (Traits::key(current) == key) {
                    unchanged = Traits::record(current, user_id) == record;
                    Traits::saved(current, record);
                }
        });
        if (unchanged)
            list.changed.update([&](RowKeys& marked) { marked.erase(key); });
    }
    if (failed > 0)
        show_toast(list.toast, std::string(Traits::kTexts.save_failed), ToastKind::Error);
    else if (saved > 0)
        show_toast(list.toast, std::string(Traits::kTexts.saved) + std::to_string(saved), ToastKind::Success);
    else
        hide_working(list.toast);
}

// Deletes the row the user clicked, named by its key, as it is when its turn comes (after a save of it that was
// running), and takes it out of the list once its record is gone. A second click while it is on its way finds
// the row gone when its own turn comes, and does nothing. The toast of a failure is the traits'
// `delete_failed(row)`.
template <typename Traits>
ui::Task<> delete_row(EditedList<typename Traits::Row> list, std::string key) {
    const auto turn = co_await list.guard.turn(key);
    const auto* found = find_row<Traits>(list.rows.peek(), key);
    if (found == nullptr)
        co_return;
    const auto row = *found;
    const auto removed = co_await ui::background(&Traits::remove, row);
    if (!removed) {
        qm_logger::log(qm_logger::kError, Traits::kTexts.module, Traits::kTexts.delete_function,
                       [&] { return std::string(Traits::kTexts.delete_failed_log) + removed.error().text(); });
        show_toast(list.toast, Traits::delete_failed(row), ToastKind::Error);
        co_return;
    }
    list.rows.update([&](std::vector<typename Traits::Row>& rows) {
        std::erase_if(rows, [&](const typename Traits::Row& r) { return Traits::key(r) == key; });
    });
    list.changed.update([&](RowKeys& keys) { keys.erase(key); });
    show_toast(list.toast, std::string(Traits::kTexts.deleted), ToastKind::Success);
}

}  // namespace app::parts::profile
