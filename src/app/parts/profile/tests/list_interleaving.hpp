#pragma once

// How the tests of the profile list pages (web links, work experience) interleave a page's writes.
//
// The interleaving run of a profile list page: rounds of random edits, added rows, deletes, key presses, saves,
// values the database refuses, and leaving the page and coming back, while the database answers in a random
// order (ui::testing::PageHarness::run_one_at_random). The page is under `leavable` and may start while its first
// load runs. After each round has settled:
// 1. no toast that still works (and, after a page left with two saves waiting, the rows of the second press stored);
// 2. the rows are made saveable, and a save writes the rows that differ from the table and says how many; then
//    every field of every row agrees with the table, also on the page opened again.
//
// `Rows`, the page's test, has opened the page with a few stored entries and gives:
//     using Entry = ...;                              // a row as the page shows it or the table holds it, every field
//     static constexpr const char* kFormId;
//     std::vector<Entry> shown() const;               // in page order
//     std::vector<Entry> stored_entries() const;      // sorted
//     void add_random(std::mt19937&);                 // a row added and filled with values never written before
//     void edit_random(std::mt19937&, std::size_t row);    // one field of the row given a new value
//     void edit_key(std::mt19937&, std::size_t row);  // the row's stored key changed, perhaps to one another row holds
//     void refused_value(std::size_t row);            // a value the table's trigger refuses
//     void make_saveable();                           // rows fixed so that a save writes them all
//     void remove(std::size_t row);                  // its delete button clicked
//     void save();
//     static std::string saved_toast(std::size_t rows);
//     ProfilePage& start(FirstLoad);                 // a new user with a few stored entries; the page opened on them
//     static constexpr const char* kRefusedTable;     // where refused_value's values are refused,
//     static constexpr const char* kRefusedColumn;    // and in which column

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "app/parts/profile/tests/profile_page.hpp"
#include "save_and_delete.hpp"
#include "ui/testing/seeds.hpp"

// A save of the page and a delete of `row`, asked for and answered in `order`, until all has settled.
template <typename Rows>
void save_and_delete(Rows& rows, ProfilePage& page, const test_support::SaveAndDelete& order, std::size_t row) {
    if (order.save_first) {
        rows.save();
        rows.remove(row);
    } else {
        rows.remove(row);
        rows.save();
    }
    page.page.settle_in_order(order.answers);
}

template <typename Rows>
void expect_page_as_stored(const Rows& rows) {
    auto shown = rows.shown();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, rows.stored_entries());
}

template <typename Rows>
void interleave_rows(Rows& rows, ProfilePage& page, std::mt19937& random) {
    using ui::testing::draw;
    using Entry = typename Rows::Entry;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (std::size_t step = draw(random, 8) + 1; step > 0; --step) {
            const std::size_t count = rows.shown().size();
            switch (draw(random, 10)) {
                case 0:
                    rows.add_random(random);
                    break;
                case 1:
                    if (count > 0)
                        rows.edit_random(random, draw(random, count));
                    break;
                case 2:
                    if (count > 0)
                        rows.remove(draw(random, count));
                    break;
                case 3:
                    rows.save();
                    // A key picked while the save's writes are on their way: the rows after it are written as
                    // they are at their turn.
                    if (count > 1 && draw(random, 2) == 0) {
                        page.page.run_some_at_random(random);
                        if (const std::size_t now = rows.shown().size(); now > 0)
                            rows.edit_key(random, draw(random, now));
                    }
                    break;
                case 4:
                    page.page.keydown(Rows::kFormId, "a");
                    break;
                case 5:
                    if (count > 0)
                        rows.edit_key(random, draw(random, count));
                    break;
                case 6:
                    if (count > 0 && draw(random, 3) == 0)
                        rows.refused_value(draw(random, count));
                    break;
                case 7:
                    // Another page and back while what was pressed may still run: what was not saved is gone,
                    // what was pressed runs to its end.
                    page.leave();
                    page.page.run_some_at_random(random);
                    page.come_back();
                    break;
                case 8: {
                    // Two saves, the second waiting for the first's turn, and the page left at once: both run to
                    // their end, so the rows as shown at the second press are stored.
                    if (draw(random, 3) != 0 || count == 0)
                        break;
                    SCOPED_TRACE("left with saves waiting");
                    page.page.settle_at_random(random);
                    rows.make_saveable();
                    page.page.settle_at_random(random);
                    rows.save();
                    if (const std::size_t now = rows.shown().size(); now > 0)
                        rows.edit_random(random, draw(random, now));
                    const auto pressed = rows.shown();
                    rows.save();
                    page.leave();
                    page.page.run_some_at_random(random);
                    page.come_back();
                    page.page.settle_at_random(random);
                    const auto stored = rows.stored_entries();
                    for (const auto& row : pressed)
                        EXPECT_NE(std::find(stored.begin(), stored.end(), row), stored.end());
                    break;
                }
                default:
                    page.page.run_some_at_random(random);
            }
        }
        page.page.settle_at_random(random);
        EXPECT_NE(page.toast().kind, "text-bg-primary") << page.toast().message;

        rows.make_saveable();
        page.page.settle_at_random(random);
        page.dismiss_toasts();
        auto shown = rows.shown();
        const auto stored = rows.stored_entries();
        const auto differing = std::count_if(shown.begin(), shown.end(), [&](const Entry& row) {
            return std::find(stored.begin(), stored.end(), row) == stored.end();
        });
        rows.save();
        page.page.settle_at_random(random);
        if (differing > 0) {
            EXPECT_EQ(page.toast().message, Rows::saved_toast(static_cast<std::size_t>(differing)));
        } else
            EXPECT_EQ(page.toast().kind, "");
        expect_page_as_stored(rows);

        // The page opened again shows every field as stored.
        page.leave();
        page.come_back();
        page.page.settle_at_random(random);
        expect_page_as_stored(rows);
        if (::testing::Test::HasFailure())
            return;
    }
}

// The interleaving run over seeds 1 to 100, each on a page started anew: even seeds start while its first load runs.
template <typename Rows>
void interleave_seeds(Rows& rows) {
    ui::testing::run_seeds(1, 100, [&](std::uint32_t seed) {
        ProfilePage& page = rows.start(seed % 2 == 0 ? FirstLoad::Running : FirstLoad::Ended);
        page.refuse_marked(Rows::kRefusedTable, Rows::kRefusedColumn);
        std::mt19937 random(seed);
        interleave_rows(rows, page, random);
    });
}
