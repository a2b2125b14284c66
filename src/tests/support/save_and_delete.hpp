#pragma once

// The orders of a save and a delete of one row on a page under the test kit: which the user asked for first, and
// in which order the database answers.

#include "ui/testing/page_harness.hpp"

namespace test_support {

struct SaveAndDelete {
    const char* name;
    bool save_first;
    ui::testing::WorkOrder answers;
};

inline constexpr SaveAndDelete kSaveAndDeleteOrders[] = {
    {"save, delete; answers in order", true, ui::testing::WorkOrder::OldestFirst},
    {"save, delete; newest work first", true, ui::testing::WorkOrder::NewestFirst},
    {"delete, save; answers in order", false, ui::testing::WorkOrder::OldestFirst},
    {"delete, save; newest work first", false, ui::testing::WorkOrder::NewestFirst},
};

}  // namespace test_support
