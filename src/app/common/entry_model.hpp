#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The editing model as a value: one entry of a working copy, and each thing that may happen to it as a function from
// the entry before to the entry after. The working copy (working_copy.hpp) holds the entries of a page in a signal and
// applies these; the rules live here alone (see src/README.md, "Editing pages").
namespace app::common {

// One edit by the user: a change of some fields of the record, kept until a write holds it so that a record read
// later takes it again.
template <typename Record>
struct Edit {
    std::uint64_t number = 0;  // the entry's edit count after it
    std::function<void(Record&)> change;
};

// One record as the page holds it.
template <typename Record>
struct Entry {
    std::string key;                     // the page's own name for it, for as long as the page shows it
    Record record;                       // what the page shows: `base` with `pending` applied
    std::optional<std::string> stored;   // its key in its table, once stored
    std::optional<std::string> writing;  // the key a write on its way stores it under
    std::uint64_t edits = 0;             // edits made to it
    std::uint64_t saved = 0;             // the edits the newest write that succeeded held
    Record base;                         // the record as read or written, without the edits after it
    std::vector<Edit<Record>> pending;   // the edits no write held yet, in the order typed
    std::uint64_t presses = 0;           // saves pressed on it whose write has not ended

    // Edited since its newest stored write.
    [[nodiscard]] bool changed() const { return edits != saved; }
};

// An entry that was never edited: added by the page, or read from the table.
template <typename Record>
Entry<Record> fresh_entry(std::string key, Record record, std::optional<std::string> stored = std::nullopt) {
    Entry<Record> entry;
    entry.key = std::move(key);
    entry.base = record;
    entry.record = std::move(record);
    entry.stored = std::move(stored);
    return entry;
}

// The user's edit: the record changes, and the edit counts and is kept until a write holds it.
template <typename Record>
Entry<Record> edited(Entry<Record> entry, std::function<void(Record&)> change) {
    change(entry.record);
    entry.pending.push_back(Edit<Record>{++entry.edits, std::move(change)});
    return entry;
}

// A change that is no edit (a blank row to fill): it holds whatever is read or written later too.
template <typename Record>
Entry<Record> adjusted(Entry<Record> entry, const std::function<void(Record&)>& change) {
    change(entry.record);
    change(entry.base);
    return entry;
}

// `base` with the pending edits up to the edit count `edits` applied: what a save pressed at that count writes.
template <typename Record>
Record with_edits_up_to(const Entry<Record>& entry, std::uint64_t edits) {
    Record record = entry.base;
    for (const auto& edit : entry.pending)
        if (edit.number <= edits)
            edit.change(record);
    return record;
}

// A read of the entry's own record (a form's load): it is stored there from now on, and every field the user has
// not edited takes the read value, while those edited keep what was typed. So a form typed into before its load
// answers shows and saves the stored record with the user's edits.
template <typename Record>
Entry<Record> loaded(Entry<Record> entry, std::string stored, Record record) {
    entry.stored = std::move(stored);
    entry.base = std::move(record);
    entry.record = with_edits_up_to(entry, entry.edits);
    return entry;
}

// A record stored by a load of a list or by another page's write: an entry without edits not yet saved and no write
// on its way takes it whole; any other keeps what it shows.
template <typename Record>
Entry<Record> taken(Entry<Record> entry, const Record& record, const std::string& now_stored) {
    if (entry.changed() || entry.writing)
        return entry;
    entry.record = record;
    entry.base = record;
    entry.stored = now_stored;
    return entry;
}

// A save was pressed on the entry: until its write ends, no reset takes the entry away.
template <typename Record>
Entry<Record> pressed(Entry<Record> entry) {
    ++entry.presses;
    return entry;
}

template <typename Record>
Entry<Record> write_started(Entry<Record> entry, std::string target) {
    entry.writing = std::move(target);
    return entry;
}

// A write's answer: `written` (holding the first `edits` edits) is stored as `target` when it succeeded, and those
// edits are no longer pending; the entry stays changed if the user typed after them. A failed write changes nothing
// but the write on its way. `ends_press`: the write of a pressed save, whose press ends.
template <typename Record>
Entry<Record> write_ended(Entry<Record> entry, const std::optional<std::string>& target, std::uint64_t edits,
                          const Record& written, bool ends_press) {
    entry.writing.reset();
    if (ends_press && entry.presses > 0)
        --entry.presses;
    if (!target)
        return entry;
    entry.stored = target;
    entry.saved = std::max(entry.saved, edits);
    entry.base = written;
    std::erase_if(entry.pending, [&](const Edit<Record>& edit) { return edit.number <= edits; });
    entry.record = with_edits_up_to(entry, entry.edits);
    return entry;
}

// Whether a form may start anew after its save: not while it holds edits no write held, a write, or a save pressed
// after this one (which must write what the page showed at its press).
template <typename Record>
bool resettable(const Entry<Record>& entry) {
    return !entry.changed() && !entry.writing && entry.presses == 0;
}

// Whether the entry a reset took away comes back in place of `current`, the blank one: the user acted on the page
// before it showed the blank one (it still showed `retired`), and the blank one has seen nothing since.
template <typename Record>
bool revivable(const Entry<Record>& current) {
    return current.edits == 0 && !current.writing && current.presses == 0;
}

}  // namespace app::common
