// The editing model's transitions as values: each case runs a sequence of them on one entry and checks the entry.
#include "app/common/entry_model.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/common/working_copy.hpp"

namespace app::common {
namespace {

struct Card {
    std::string name;
    std::string city;
    std::string phone;
    bool operator==(const Card&) const = default;
};

using Step = std::function<Entry<Card>(Entry<Card>)>;

// Both lambdas capture by value: the step runs after this function has returned, and an edit made
// before a load has to show again on the loaded record.
Step type_name(std::string name) {
    return [name](Entry<Card> entry) { return edited<Card>(std::move(entry), [name](Card& c) { c.name = name; }); };
}
Step type_city(std::string city) {
    return [city](Entry<Card> entry) { return edited<Card>(std::move(entry), [city](Card& c) { c.city = city; }); };
}
// The key is the one that `write` and `take` use too, so the `stored` a case expects is either
// "card-1" or nothing.
Step load(Card stored) {
    return [stored](Entry<Card> entry) { return loaded(std::move(entry), "card-1", stored); };
}
Step press() {
    return [](Entry<Card> entry) { return pressed(std::move(entry)); };
}
// A pressed save's write holding the first `edits` edits: stored when `succeeded`.
Step write(std::uint64_t edits, bool succeeded) {
    return [edits, succeeded](Entry<Card> entry) {
        // Worked out before the entry is moved into write_started. After type_city and type_name,
        // a count of 1 gives a record with the new city and the old name.
        const Card written = with_edits_up_to(entry, edits);
        // Start and end are one step here, so an edit typed while a save is under way is placed
        // before `write` and left out of its count.
        entry = write_started(std::move(entry), "card-1");
        return write_ended(std::move(entry), succeeded ? std::optional<std::string>("card-1") : std::nullopt, edits,
                           written, true);
    };
}
Step take(Card record) {
    return [record](Entry<Card> entry) { return taken(std::move(entry), record, "card-1"); };
}

const Card kStored{"Ada", "Oslo", "555"};

struct Case {
    const char* what;
    std::vector<Step> steps;
    Card shown;
    bool changed;
    std::optional<std::string> stored;
};

// In the case of the later load, the write holds edit 1, the city, and so leaves only edit 2, the
// name, pending. The load then brings Cy, Rome and 777; the pending name goes on top, which gives
// Bo, Rome and 777, still changed. A failed write takes no edit off and sets no stored key.
TEST(EntryModel, edits_loads_and_writes_leave_the_entry_showing_what_the_user_typed_on_what_is_stored) {
    const Case cases[] = {
        {"a load of an untouched form shows the stored record", {load(kStored)}, kStored, false, "card-1"},
        {"a field typed before the load keeps what was typed, the others take the stored values",
         {type_city("Rome"), load(kStored)},
         {"Ada", "Rome", "555"},
         true,
         "card-1"},
        {"two fields typed before the load, one of them twice",
         {type_city("R"), type_name("Bo"), type_city("Rome"), load(kStored)},
         {"Bo", "Rome", "555"},
         true,
         "card-1"},
        {"a write holding every edit leaves the entry unchanged",
         {load(kStored), type_city("Rome"), press(), write(1, true)},
         {"Ada", "Rome", "555"},
         false,
         "card-1"},
        {"an edit after the press stays marked and shown after the write",
         {load(kStored), type_city("Rome"), type_name("Bo"), write(1, true)},
         {"Bo", "Rome", "555"},
         true,
         "card-1"},
        {"a failed write keeps every edit marked",
         {type_city("Rome"), write(1, false)},
         {"", "Rome", ""},
         true,
         std::nullopt},
        {"a later load after a write holding only the first edit keeps the second",
         {type_city("Rome"), type_name("Bo"), write(1, true), load({"Cy", "Rome", "777"})},
         {"Bo", "Rome", "777"},
         true,
         "card-1"},
        {"another page's record replaces an untouched entry whole", {take(kStored)}, kStored, false, "card-1"},
        {"another page's record leaves an edited entry as it is",
         {type_city("Rome"), take(kStored)},
         {"", "Rome", ""},
         true,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins blank and without a stored key, so `stored` stays empty until a load, a
        // successful write or an accepted record sets it.
        auto entry = fresh_entry<Card>("e1", Card{});
        for (const auto& step : c.steps)
            entry = step(std::move(entry));
        EXPECT_EQ(entry.record, c.shown);
        EXPECT_EQ(entry.changed(), c.changed);
        EXPECT_EQ(entry.stored, c.stored);
        EXPECT_EQ(entry.record, with_edits_up_to(entry, entry.edits)) << "what is shown is the base with its edits";
    }
}

TEST(EntryModel, a_save_pressed_before_the_load_writes_the_stored_record_with_the_edits_up_to_the_press) {
    auto entry = fresh_entry<Card>("e1", Card{}, "card-1");
    entry = type_city("Rome")(std::move(entry));
    entry = press()(std::move(entry));
    // The count is kept and not the record, because the base is still the blank card here and
    // changes with the load. With a count of 1 the save gets Ada, Rome and 555, while edit 2, the
    // name Bo, stays out.
    const auto at_press = entry.edits;
    entry = type_name("Bo")(std::move(entry));  // after the press: not this save's
    entry = load(kStored)(std::move(entry));
    EXPECT_EQ(with_edits_up_to(entry, at_press), (Card{"Ada", "Rome", "555"}));
}

struct ResetCase {
    const char* what;
    std::vector<Step> steps;
    bool resettable;
};

// Each press needs its own write: after two presses, one write leaves the form waiting even though
// it held the only edit. After a failed write it is the unsaved edit that keeps the form.
TEST(EntryModel, a_form_starts_anew_only_when_no_edit_write_or_later_press_is_left) {
    const ResetCase cases[] = {
        {"saved, nothing after", {type_city("Rome"), press(), write(1, true)}, true},
        {"typed after the press", {type_city("Rome"), press(), type_name("Bo"), write(1, true)}, false},
        {"a second press waits for its write", {type_city("Rome"), press(), press(), write(1, true)}, false},
        {"both presses written", {type_city("Rome"), press(), press(), write(1, true), write(1, true)}, true},
        {"a failed write", {type_city("Rome"), press(), write(1, false)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto entry = fresh_entry<Card>("e1", Card{});
        for (const auto& step : c.steps)
            entry = step(std::move(entry));
        EXPECT_EQ(resettable(entry), c.resettable);
    }
}

// The working copy applies the transitions to the entries a page shows.
TEST(WorkingCopy, an_action_on_the_form_the_page_still_shows_after_a_reset_takes_that_form_back) {
    // `act` is what the page does with the old key after the form under it has been replaced.
    struct RevivalCase {
        const char* what;
        std::function<void(const WorkingCopy<Card>&, const std::string& shown)> act;
        Card after;
    };
    const RevivalCase cases[] = {
        {"typing",
         [](const auto& copy, const auto& shown) { copy.edit(shown, [](Card& c) { c.phone = "9"; }); },
         {"Ada", "Oslo", "9"}},
        {"a press", [](const auto& copy, const auto& shown) { copy.press(shown); }, kStored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkingCopy<Card> copy("cards/u1", nullptr);
        const auto shown = copy.add(kStored, "card-1");
        // Puts a blank form in place of the unchanged one and gives the blank form's key. The page
        // goes on using `shown`, the key from before.
        ASSERT_TRUE(copy.replace_if_unchanged(shown, Card{}).has_value());
        c.act(copy, shown);
        // One entry means the old form took the blank one's place and was not added beside it. The
        // ASSERT also keeps front() from being called on an empty list, which is undefined.
        ASSERT_EQ(copy.entries.peek().size(), 1U);
        EXPECT_EQ(copy.entries.peek().front().key, shown);
        EXPECT_EQ(copy.entries.peek().front().record, c.after);
        EXPECT_EQ(copy.entries.peek().front().stored, "card-1");
    }
}

// Only an untouched blank form gives way. This one holds an edit, so the late edit under the old
// key returns false and Bo stays.
TEST(WorkingCopy, the_blank_form_once_typed_into_is_not_given_up_for_the_one_before_the_reset) {
    const WorkingCopy<Card> copy("cards/u1", nullptr);
    const auto before = copy.add(kStored, "card-1");
    const auto blank = copy.replace_if_unchanged(before, Card{});
    ASSERT_TRUE(blank.has_value());
    ASSERT_TRUE(copy.edit(*blank, [](Card& c) { c.name = "Bo"; }));
    EXPECT_FALSE(copy.edit(before, [](Card& c) { c.phone = "9"; }));
    EXPECT_EQ(copy.entries.peek().front().record, (Card{"Bo", "", ""}));
}

// kept_by_other goes by the key the other entry's record gives now, held_by_other by the row that
// entry has stored or is writing. The first entry now reads "linkedin" but is still stored as
// "github", so the two answers differ.
TEST(WorkingCopy, a_key_picked_by_two_entries_is_kept_by_the_one_whose_record_holds_it) {
    const WorkingCopy<Card> copy("cards/u1", [](const Card&) { return true; });
    const auto first = copy.add(Card{"github", "", ""}, "github");
    const auto second = copy.add(Card{"github", "", ""});
    copy.edit(first, [](Card& c) { c.name = "linkedin"; });
    const auto key_of = [](const Card& card) { return card.name; };
    EXPECT_FALSE(copy.kept_by_other(second, "github", key_of)) << "the first moved away from it";
    EXPECT_TRUE(copy.held_by_other(second, "github")) << "but its stored row is still the first's";
    // No write ends in this test: a started one is enough to count the row as the second entry's.
    copy.start_write(second, "github");
    EXPECT_TRUE(copy.held_by_other(first, "github")) << "a delete of the first leaves the row the second writes";
}

}  // namespace
}  // namespace app::common
