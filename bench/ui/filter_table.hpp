#pragma once

#include <cstddef>

#include "ui/node.hpp"

namespace bench {

// A list page as the program has them: a filter input above a keyed table of `row_count` rows.
void set_row_count(std::size_t row_count);
ui::Node filter_table();

}  // namespace bench
