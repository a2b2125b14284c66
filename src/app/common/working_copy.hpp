#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/write_guard.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast_state.hpp"
#include "ui/hooks.hpp"
#include "ui/signal.hpp"

// The working copy of an editing page: the entries it shows and the user edits, and the one set of rules for when
// a load, the answer of a write or a reset may change them (see src/README.md, "Editing pages").
namespace app::common {

// One record as the page holds it.
template <typename Record>
struct Entry {
    std::string key;  // the page's own name for it, for as long as the page shows it
    Record record;
    std::optional<std::string> stored;   // its key in its table, once stored
    std::optional<std::string> writing;  // the key a write on its way stores it under
    std::uint64_t edits = 0;             // edits made to it
    std::uint64_t saved = 0;             // the edits the newest write that succeeded held

    // Edited since its newest stored write.
    [[nodiscard]] bool changed() const { return edits != saved; }
    bool operator==(const Entry&) const = default;
};

// The program's guard of the writes and loads of every page: two pages of one table (one left, one open) take turns
// at it too (area_turn in entry_writes.hpp).
inline const ui::GlobalSignal<WriteGuard> kProgramWrites{[] { return WriteGuard(); }};

// Failures of writes whose page was left: the page the user is on shows them (LeftPageFailures).
inline const ui::GlobalSignal<qm_toast::ToastState> kLeftPageFailures{[] { return qm_toast::ToastState(); }};

// A handle, like a signal: copies are the same working copy, and compare equal.
template <typename Record>
class WorkingCopy {
public:
    using Entries = std::vector<Entry<Record>>;
    // Whether a record stored by another page of the table belongs in this one (a list); none: it never adds one.
    using Belongs = std::function<bool(const Record&)>;

    WorkingCopy(std::string area, Belongs belongs)
        : entries(Entries()), toast(qm_toast::ToastState()), shared_(std::make_shared<Shared>()) {
        static std::uint64_t copies = 0;
        shared_->area = std::move(area);
        shared_->name = shared_->area + "/" + std::to_string(++copies);
        shared_->belongs = std::move(belongs);
    }

    // The table and user whose records it holds, as "table/user".
    [[nodiscard]] const std::string& area() const { return shared_->area; }
    // False once its page was left: the page-side effects of a write (marks, toasts) are then skipped.
    [[nodiscard]] bool shown() const { return shared_->shown; }
    void leave() const { shared_->shown = false; }
    [[nodiscard]] bool belongs(const Record& record) const { return shared_->belongs && shared_->belongs(record); }
    // A list, where records of other pages may belong; a form holds its one record.
    [[nodiscard]] bool belongs_anywhere() const { return static_cast<bool>(shared_->belongs); }

    [[nodiscard]] const Entry<Record>* find(const std::string& key) const {
        const auto& all = entries.peek();
        const auto found = std::find_if(all.begin(), all.end(), [&](const auto& entry) { return entry.key == key; });
        return found == all.end() ? nullptr : &*found;
    }
    // The keys of the entries with edits not yet saved, in the page's order.
    [[nodiscard]] std::vector<std::string> changed_keys() const {
        std::vector<std::string> keys;
        for (const auto& entry : entries.peek())
            if (entry.changed())
                keys.push_back(entry.key);
        return keys;
    }
    // The key of the entry whose stored record is `stored`, or whose write on its way stores it there.
    [[nodiscard]] std::optional<std::string> holding(const std::string& stored) const {
        for (const auto& entry : entries.peek())
            if (holds(entry, stored))
                return entry.key;
        return std::nullopt;
    }

    // Whether an entry other than `key` is stored as `stored`, or is being written there: a record that entry now
    // stands for, which a write or delete of `key` must leave alone.
    [[nodiscard]] bool held_by_other(const std::string& key, const std::string& stored) const {
        return other_holds(key, stored, [](const Record&) { return true; });
    }
    // Whether such an entry still stands for that record: its own record, keyed by `key_of`, is stored there. A
    // write of `key` there would store over it; one whose entry moves away from `stored` leaves it free.
    template <typename KeyOf>
    [[nodiscard]] bool kept_by_other(const std::string& key, const std::string& stored, KeyOf key_of) const {
        return other_holds(key, stored, [&](const Record& record) { return key_of(record) == stored; });
    }

    // A new entry, unchanged: an added one (not stored) or one read from the table (stored under `stored`).
    std::string add(Record record, std::optional<std::string> stored = std::nullopt) const {
        auto key = "e" + std::to_string(++shared_->last_key);
        Entry<Record> entry{.key = key,
                            .record = std::move(record),
                            .stored = std::move(stored),
                            .writing = {},
                            .edits = 0,
                            .saved = 0};
        entries.update([&](Entries& all) { all.push_back(std::move(entry)); });
        return key;
    }

    // An edit by the user: the entry changes and counts one more edit. False when the entry is gone.
    template <typename Change>
    bool edit(const std::string& key, Change&& change) const {
        bool found = false;
        change_entry(key, [&](Entry<Record>& entry) {
            change(entry.record);
            ++entry.edits;
            found = true;
        });
        return found;
    }

    // A change of the entry that is no edit: it stores nothing by itself (a blank row to fill, a row whose stored
    // link is gone).
    template <typename Change>
    void adjust(const std::string& key, Change&& change) const {
        change_entry(key, [&](Entry<Record>& entry) { change(entry.record); });
    }

    void forget(const std::string& key) const {
        entries.update([&](Entries& all) { std::erase_if(all, [&](const auto& entry) { return entry.key == key; }); });
    }

    // What loads and write answers do to the entry stored as `stored`: an unchanged one takes `record`; one with
    // edits not yet saved keeps them. False when no entry holds it.
    bool take_stored(const std::string& stored, const Record& record, const std::string& now_stored) const {
        const auto key = holding(stored);
        if (!key)
            return false;
        entries.update([&](Entries& all) {
            for (auto& entry : all)
                if (entry.key == *key && !entry.changed() && !entry.writing) {
                    entry.record = record;
                    entry.stored = now_stored;
                }
        });
        return true;
    }

    // A load of a form's record (a copy without `belongs` holds one entry): the entry takes it, and is stored there
    // from now on, unless it has edits not yet saved.
    void load_form(const std::string& stored, const Record& record) const {
        if (entries.peek().size() != 1)
            return;
        change_entry(entries.peek().front().key, [&](Entry<Record>& entry) {
            if (entry.changed() || entry.writing)
                return;
            entry.stored = stored;
            entry.record = record;
        });
    }

    // A new entry in place of the entry `key` if it has no edits that its newest write did not hold: the reset of a
    // form after its save, which never takes what the user typed since. The new entry's key, if it was replaced.
    std::optional<std::string> replace_if_unchanged(const std::string& key, Record fresh) const {
        const auto* entry = find(key);
        if (entry == nullptr || entry->changed() || entry->writing)
            return std::nullopt;
        auto replaced = "e" + std::to_string(++shared_->last_key);
        change_entry(key, [&](Entry<Record>& held) {
            held = Entry<Record>{
                .key = replaced, .record = std::move(fresh), .stored = {}, .writing = {}, .edits = 0, .saved = 0};
        });
        return replaced;
    }

    // A write of the entry is on its way, to be stored as `target`.
    void start_write(const std::string& key, const std::string& target) const {
        change_entry(key, [&](Entry<Record>& entry) { entry.writing = target; });
    }
    // Its answer: stored as `target` when it succeeded, with the edits it held (`edits`) no longer marked unless
    // another edit came after them.
    void end_write(const std::string& key, const std::optional<std::string>& target, std::uint64_t edits) const {
        change_entry(key, [&](Entry<Record>& entry) {
            entry.writing.reset();
            if (!target)
                return;
            entry.stored = target;
            entry.saved = std::max(entry.saved, edits);
        });
    }

    // The live working copies of the program, by type; a write's answer reaches the others of its area.
    static std::vector<WorkingCopy> others(const WorkingCopy& writer) {
        std::vector<WorkingCopy> out;
        for (const auto& copy : live().peek())
            if (copy.shown() && copy.area() == writer.area() && !(copy == writer))
                out.push_back(copy);
        return out;
    }
    void go_live() const {
        live().update([&](std::vector<WorkingCopy>& all) {
            std::erase_if(all, [](const WorkingCopy& copy) { return !copy.shown(); });
            all.push_back(*this);
        });
    }

    // The entry's name in the program, for the claim of a delete.
    [[nodiscard]] std::string entry_name(const std::string& key) const { return shared_->name + "#" + key; }

    bool operator==(const WorkingCopy& other) const { return shared_ == other.shared_; }

    ui::Signal<Entries> entries;
    ui::Signal<qm_toast::ToastState> toast;  // the page's toast

private:
    struct Shared {
        std::string area;
        std::string name;
        Belongs belongs;
        std::uint64_t last_key = 0;
        bool shown = true;
    };

    static bool holds(const Entry<Record>& entry, const std::string& stored) {
        return entry.stored == stored || entry.writing == stored;
    }
    template <typename Also>
    bool other_holds(const std::string& key, const std::string& stored, Also also) const {
        return std::any_of(entries.peek().begin(), entries.peek().end(), [&](const auto& entry) {
            return entry.key != key && holds(entry, stored) && also(entry.record);
        });
    }

    template <typename Change>
    void change_entry(const std::string& key, Change&& change) const {
        entries.update([&](Entries& all) {
            for (auto& entry : all)
                if (entry.key == key)
                    change(entry);
        });
    }

    static const ui::GlobalSignal<std::vector<WorkingCopy>>& live() {
        static const ui::GlobalSignal<std::vector<WorkingCopy>> copies{[] { return std::vector<WorkingCopy>(); }};
        return copies;
    }

    std::shared_ptr<Shared> shared_;
};

// The working copy of the rendering page, of the records of `area` ("table/user") that it shows for `shown` (the id
// in its route, if any). It is left with the page, or when the page is reached with another id and takes a new copy:
// the writes asked for on the old one run to their end as those of a left page do.
template <typename Record>
WorkingCopy<Record> use_working_copy(std::string area, typename WorkingCopy<Record>::Belongs belongs = nullptr,
                                     const std::string& shown = {}) {
    struct Held {
        std::string area;
        std::string shown;
        WorkingCopy<Record> copy;
        std::shared_ptr<void> leave_with_page;
    };
    const auto held_anew = [&] {
        WorkingCopy<Record> copy(area, std::move(belongs));
        copy.go_live();
        return Held{area, shown, copy, std::shared_ptr<void>(nullptr, [copy](void*) { copy.leave(); })};
    };
    auto& held = ui::use_hook(held_anew);
    if (held.area != area || held.shown != shown)
        held = held_anew();  // the old copy is left
    return held.copy;
}

}  // namespace app::common
