#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/entry_model.hpp"
#include "app/common/write_guard.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast_state.hpp"
#include "ui/hooks.hpp"
#include "ui/signal.hpp"

// The working copy of an editing page: the entries it shows and the user edits, and the one set of rules for when
// a load, the answer of a write or a reset may change them (see src/README.md, "Editing pages").
namespace app::common {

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
        auto key = next_key();
        entries.update([&](Entries& all) { all.push_back(fresh_entry(key, std::move(record), std::move(stored))); });
        return key;
    }

    // An edit by the user of the entry the page showed as `key`: the entry changes and counts one more edit. A form
    // that started anew after a save but does not show it yet takes the saved entry back first. False when the entry
    // is gone.
    bool edit(const std::string& key, std::function<void(Record&)> change) const {
        (void)revive(key);
        return change_entry(key, [&](Entry<Record> entry) { return edited(std::move(entry), std::move(change)); });
    }

    // A change of the entry that is no edit: it stores nothing by itself (a blank row to fill, a row whose stored
    // link is gone).
    void adjust(const std::string& key, const std::function<void(Record&)>& change) const {
        change_entry(key, [&](Entry<Record> entry) { return adjusted(std::move(entry), change); });
    }

    // A save pressed on the entry the page showed as `key` (see edit); false when the entry is gone.
    bool press(const std::string& key) const {
        (void)revive(key);
        return change_entry(key, [](Entry<Record> entry) { return pressed(std::move(entry)); });
    }

    void forget(const std::string& key) const {
        entries.update([&](Entries& all) { std::erase_if(all, [&](const auto& entry) { return entry.key == key; }); });
    }

    // What loads and write answers do to the entry stored as `stored` (see taken). False when no entry holds it.
    bool take_stored(const std::string& stored, const Record& record, const std::string& now_stored) const {
        const auto key = holding(stored);
        if (!key)
            return false;
        change_entry(*key, [&](Entry<Record> entry) { return taken(std::move(entry), record, now_stored); });
        return true;
    }

    // A load of a form's record (a copy without `belongs` holds one entry): merged field by field (see loaded).
    void load_form(const std::string& stored, const Record& record) const {
        if (entries.peek().size() != 1)
            return;
        change_entry(entries.peek().front().key,
                     [&](Entry<Record> entry) { return loaded(std::move(entry), stored, record); });
    }

    // A new entry in place of the entry `key` if it may start anew (see resettable): the reset of a form after its
    // save. The entry replaced is kept until the next reset, in case the user acts on it before the page shows the
    // new one (see edit). The new entry's key, if it was replaced.
    std::optional<std::string> replace_if_unchanged(const std::string& key, Record fresh) const {
        const auto* entry = find(key);
        if (entry == nullptr || !resettable(*entry))
            return std::nullopt;
        shared_->retired = *entry;
        auto replaced = next_key();
        change_entry(key, [&](Entry<Record>) { return fresh_entry(replaced, std::move(fresh)); });
        return replaced;
    }

    // A write of the entry is on its way, to be stored as `target`.
    void start_write(const std::string& key, const std::string& target) const {
        change_entry(key, [&](Entry<Record> entry) { return write_started(std::move(entry), target); });
    }
    // Its answer (see write_ended).
    void end_write(const std::string& key, const std::optional<std::string>& target, std::uint64_t edits,
                   const Record& written, bool ends_press) const {
        change_entry(key, [&](Entry<Record> entry) {
            return write_ended(std::move(entry), target, edits, written, ends_press);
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
        std::optional<Entry<Record>> retired;  // a form's entry before its newest reset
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

    // Applies a transition to the entry `key`; false when there is none.
    template <typename Transition>
    bool change_entry(const std::string& key, Transition&& transition) const {
        bool found = false;
        entries.update([&](Entries& all) {
            for (auto& entry : all)
                if (entry.key == key) {
                    entry = transition(std::move(entry));
                    found = true;
                }
        });
        return found;
    }

    std::string next_key() const { return "e" + std::to_string(++shared_->last_key); }

    // The entry a reset took away comes back, if the page acts on it while the form holds the blank one unseen.
    bool revive(const std::string& key) const {
        auto& retired = shared_->retired;
        if (!retired || retired->key != key || find(key) != nullptr || entries.peek().size() != 1 ||
            !revivable(entries.peek().front()))
            return false;
        entries.set(Entries{std::move(*retired)});
        retired.reset();
        return true;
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
