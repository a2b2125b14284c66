#pragma once

// A list page of this folder as a test reads it after a search: the rows it shows and its toast.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shown_toast.hpp"
#include "ui/testing/page_harness.hpp"

namespace app::parts::job_application::testing {

using Cells = std::vector<std::string>;

// The rows the list page shows once `search` is typed into its box and all the work on its way (the writes of a page
// just left among it) has run in an order drawn from `random`: the cells at `columns` of each row, sorted.
inline std::vector<Cells> searched_rows(ui::testing::PageHarness& page, std::mt19937& random, const std::string& search,
                                        const std::vector<std::size_t>& columns) {
    page.input(page.first(ui::testing::by_attribute("placeholder", "Start typing to search ...")), search);
    page.settle_at_random(random);
    std::vector<Cells> rows;
    for (const auto& row : page.table()) {
        Cells cells;
        for (const std::size_t column : columns)
            cells.push_back(row.at(column));
        rows.push_back(std::move(cells));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The list read its rows: no toast, or the failure of a left page's write, whose message starts with `failure`.
inline void expect_no_toast_but(const ui::testing::PageHarness& page, std::string_view failure) {
    const auto toast = test_support::shown_toast(page);
    EXPECT_TRUE(toast.kind.empty() || (toast.kind == "text-bg-danger" && toast.message.starts_with(failure))) << toast;
}

}  // namespace app::parts::job_application::testing
