#pragma once

// How the tests of the profile list pages (web links, work experience) interleave a page's writes.
//
// The interleaving run of a profile list page (web links, work experience): rounds of random edits, added rows,
// deletes, key presses and saves while the database answers in a random order
// (ui::testing::PageHarness::run_one_at_random). After each round has settled:
// 1. no stored entry that the page does not show, and no toast that still works or tells a failure;
// 2. a save writes the rows that differ from the table and says how many, and then the two agree.
//
// `Rows`, the page's test, has opened the page with a few stored entries and gives:
//     using Entry = ...;                              // a row as the page shows it or the table holds it
//     static constexpr const char* kFormId;
//     std::vector<Entry> shown() const;               // in page order
//     std::vector<Entry> stored_entries() const;      // sorted
//     static bool same_entry(const Entry&, const Entry&);  // by a field set once, when the row is added
//     void add_random(std::mt19937&);                 // a row added and filled with values never written before
//     void edit_random(std::mt19937&, std::size_t row);    // one field of the row given a new value
//     void remove(std::size_t row);                  // its delete button clicked
//     void save();
//     static std::string saved_toast(std::size_t rows);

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
void interleave_rows(Rows& rows, ProfilePage& page, std::mt19937& random) {
    using ui::testing::draw;
    using Entry = typename Rows::Entry;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (std::size_t step = draw(random, 6) + 1; step > 0; --step) {
            const std::size_t count = rows.shown().size();
            switch (draw(random, 6)) {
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
                    break;
                case 4:
                    page.page.keydown(Rows::kFormId, "a");
                    break;
                default:
                    for (std::size_t run = draw(random, 4) + 1; run > 0; --run)
                        page.page.run_one_at_random(random);
            }
        }
        page.page.settle_at_random(random);

        auto shown = rows.shown();
        for (const Entry& entry : rows.stored_entries())
            EXPECT_TRUE(
                std::any_of(shown.begin(), shown.end(), [&](const Entry& row) { return Rows::same_entry(row, entry); }))
                << "stored, not shown: " << ::testing::PrintToString(entry);
        EXPECT_NE(page.toast().kind, "text-bg-primary") << page.toast().message;
        EXPECT_NE(page.toast().kind, "text-bg-danger") << page.toast().message;

        const auto stored = rows.stored_entries();
        const auto differing = std::count_if(shown.begin(), shown.end(), [&](const Entry& row) {
            return std::find(stored.begin(), stored.end(), row) == stored.end();
        });
        rows.save();
        page.page.settle_at_random(random);
        if (differing > 0)
            EXPECT_EQ(page.toast().message, Rows::saved_toast(static_cast<std::size_t>(differing)));
        else
            EXPECT_EQ(page.toast().kind, "");
        shown = rows.shown();
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, rows.stored_entries());
        if (::testing::Test::HasFailure())
            return;
    }
}
