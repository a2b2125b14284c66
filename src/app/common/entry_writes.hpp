#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/common/working_copy.hpp"
#include "base/result.hpp"
#include "ui/task.hpp"
#include "ui/turns.hpp"

// The writes of a working copy's entries. A page describes how its records are stored:
//     using Record = ...;
//     static std::string key_of(const Record&);              // the record's key in its table
//     // Blocking. Stores the record; a `previous` key other than its own is deleted in the same transaction.
//     static base::Result<std::uint64_t> write(const std::optional<std::string>& previous, const Record&);
//     static base::Result<std::uint64_t> remove(const std::string& stored, const Record&);  // blocking
// and starts its save or delete with ui::spawn_lasting, so that it runs to its end after the page was left. Its load
// reads at the area's turn and merges before giving it back:
//     const auto turn = co_await area_turn(copy);
//     auto loaded = co_await ui::background(read_records, user_id);
//     merge_loaded<Store>(copy, std::move(loaded).value(), turn);
namespace app::common {

// What one write came to: the entry had gone, its record was stored (the rows written), the write ran and stored
// nothing (no row of the user's to write: the entry stays changed), it failed (the error), or it was refused: another
// entry stands for the record stored under its key (a key the user picks, picked twice), and it stays changed.
struct WriteAnswer {
    enum class End : std::uint8_t { Gone, Stored, Nothing, Failed, Refused } end = End::Gone;
    std::uint64_t rows = 0;
    std::string error;
};

// The area of the user's records of a table, as the working copies and the turns name it: "table/user". Each Store
// names its table as `kTable`.
inline std::string area_of(std::string_view table, std::string_view user_id) {
    return std::string(table) + "/" + std::string(user_id);
}

// The turn at an area (a table and user) at the program's write guard. The writes and the loads of the area take it
// one after another, in the order they asked for it: a load reads what the writes asked for before it stored, and a
// write asked for while a load runs waits until the load has merged what it read, whichever page asked. (A left
// page's write answered between the read and the merge of the page opened anew would go unseen there.) A list's
// read, which keeps no working copy, takes it by the area's name.
[[nodiscard]] inline ui::Turns::Awaiter area_turn(std::string area) {
    return kProgramWrites.peek().turn(std::move(area));
}

template <typename Record>
[[nodiscard]] ui::Turns::Awaiter area_turn(const WorkingCopy<Record>& copy) {
    return area_turn(copy.area());
}

// The one read of a page that keeps no working copy (a list, a read-only page): `read(args...)` on a worker, at the
// turn of the area its records come from, so it reads what the writes asked for before it stored (a list opened right
// after a save shows the saved record).
template <typename Read, typename... Args>
ui::Task<std::invoke_result_t<Read, Args...>> read_in_turn(std::string area, Read read, Args... args) {
    const auto turn = co_await area_turn(std::move(area));
    auto read_now = co_await ui::background(read, std::move(args)...);
    co_return read_now;
}

// What a form's save writes: the user's edits up to the press, on the record as read when its turn comes.
struct Snapshot {
    std::uint64_t edits = 0;
};

// A save pressed on the entry the page showed as `key`: what it is to write (none when the entry is gone).
template <typename Record>
std::optional<Snapshot> press(const WorkingCopy<Record>& copy, const std::string& key) {
    if (!copy.press(key))
        return std::nullopt;
    return Snapshot{copy.find(key)->edits};
}

// Writes the entry as it is now, in the area's turn that the caller holds (`held`): see write_entry.
template <typename Store>
ui::Task<WriteAnswer> write_in_turn(WorkingCopy<typename Store::Record> copy, std::string key,
                                    std::optional<Snapshot> pressed, [[maybe_unused]] const ui::Turns::Turn& held) {
    using Record = typename Store::Record;
    const auto* entry = copy.find(key);
    if (entry == nullptr)
        co_return WriteAnswer{};
    const Record record = pressed ? with_edits_up_to(*entry, pressed->edits) : entry->record;
    const auto previous = entry->stored;
    const auto edits = pressed ? pressed->edits : entry->edits;
    const std::string target = Store::key_of(record);
    // Checked at the turn, not only when the save was pressed: the user may pick the key while earlier writes run.
    if (copy.kept_by_other(key, target, &Store::key_of)) {
        copy.end_write(key, std::nullopt, edits, record, pressed.has_value());
        co_return WriteAnswer{WriteAnswer::End::Refused, 0, {}};
    }
    copy.start_write(key, target);
    // The old key goes with the write, unless another entry has taken it since.
    const auto replaced = previous && *previous != target && copy.held_by_other(key, *previous)
                              ? std::optional<std::string>(target)
                              : previous;
    const auto written = co_await ui::background(&Store::write, replaced, record);
    if (!written) {
        copy.end_write(key, std::nullopt, edits, record, pressed.has_value());
        co_return WriteAnswer{WriteAnswer::End::Failed, 0, written.error().text()};
    }
    if (written.value() == 0) {
        copy.end_write(key, std::nullopt, edits, record, pressed.has_value());
        co_return WriteAnswer{WriteAnswer::End::Nothing, 0, {}};
    }
    copy.end_write(key, target, edits, record, pressed.has_value());
    for (const auto& other : WorkingCopy<Record>::others(copy)) {
        if (replaced && *replaced != target && other.take_stored(*replaced, record, target))
            continue;
        if (!other.take_stored(target, record, target) && other.belongs(record))
            other.add(record, target);
    }
    co_return WriteAnswer{WriteAnswer::End::Stored, written.value(), {}};
}

// Writes the entry as it is when its turn at the area comes (a form's: as `pressed`), unless another entry stands for
// the record stored under its key then. Its mark goes only if no edit came after what it wrote; the other live pages of
// the table take the stored record where they hold it unchanged.
template <typename Store>
ui::Task<WriteAnswer> write_entry(WorkingCopy<typename Store::Record> copy, std::string key,
                                  std::optional<Snapshot> pressed = std::nullopt) {
    const auto turn = co_await area_turn(copy);
    auto written = co_await write_in_turn<Store>(std::move(copy), std::move(key), std::move(pressed), turn);
    co_return written;
}

// Deletes the entry's stored record at its turn at the area, then takes the entry out; one never stored goes at once.
// The other live pages of the table drop the record where they hold it unchanged.
template <typename Store>
ui::Task<WriteAnswer> delete_entry(WorkingCopy<typename Store::Record> copy, std::string key) {
    using Record = typename Store::Record;
    const auto turn = co_await area_turn(copy);
    const auto* entry = copy.find(key);
    if (entry == nullptr)
        co_return WriteAnswer{};
    if (!entry->stored) {
        copy.forget(key);
        co_return WriteAnswer{WriteAnswer::End::Stored, 0, {}};
    }
    const Record record = entry->record;
    const std::string stored = *entry->stored;
    // Another entry has taken its stored record since (a kind moved there): that record stays.
    if (copy.held_by_other(key, stored)) {
        copy.forget(key);
        co_return WriteAnswer{WriteAnswer::End::Stored, 0, {}};
    }
    const auto removed = co_await ui::background(&Store::remove, stored, record);
    if (!removed)
        co_return WriteAnswer{WriteAnswer::End::Failed, 0, removed.error().text()};
    copy.forget(key);
    for (const auto& other : WorkingCopy<Record>::others(copy))
        if (const auto held = other.holding(stored); held && !other.find(*held)->changed())
            other.forget(*held);
    co_return WriteAnswer{WriteAnswer::End::Stored, removed.value(), {}};
}

// A failure's toast: on the page, or, once the page was left, on the page the user is on.
template <typename Record>
void show_failure(const WorkingCopy<Record>& copy, std::string message) {
    qm_toast::show_toast(copy.shown() ? copy.toast : kLeftPageFailures.signal(), std::move(message),
                         qm_toast::ToastKind::Error);
}

// A toast of the page itself (working, success): none once the page was left.
template <typename Record>
void show_on_page(const WorkingCopy<Record>& copy, std::string message, qm_toast::ToastKind kind) {
    if (copy.shown())
        qm_toast::show_toast(copy.toast, std::move(message), kind);
}

// The records a load read at its turn at the area (`held`, taken before the read) merge by their stored key (a form
// takes its one record): an entry that holds one unchanged takes it, one with edits not yet saved keeps them, and one
// the page does not hold comes before the entries the page added. Entries the load did not read stay.
template <typename Store>
void merge_loaded(const WorkingCopy<typename Store::Record>& copy, std::vector<typename Store::Record> loaded,
                  [[maybe_unused]] const ui::Turns::Turn& held) {
    using Record = typename Store::Record;
    if (!copy.belongs_anywhere()) {
        if (!loaded.empty())
            copy.load_form(Store::key_of(loaded.front()), loaded.front());
        return;
    }
    std::vector<std::string> order;
    for (const Record& record : loaded) {
        const std::string stored = Store::key_of(record);
        if (!copy.take_stored(stored, record, stored))
            copy.add(record, stored);
        order.push_back(*copy.holding(stored));
    }
    copy.entries.update([&](typename WorkingCopy<Record>::Entries& all) {
        typename WorkingCopy<Record>::Entries arranged;
        for (const auto& key : order) {
            const auto found =
                std::find_if(all.begin(), all.end(), [&](const auto& entry) { return entry.key == key; });
            if (found != all.end()) {
                arranged.push_back(std::move(*found));
                all.erase(found);
            }
        }
        std::move(all.begin(), all.end(), std::back_inserter(arranged));
        all = std::move(arranged);
    });
}

}  // namespace app::common
