#pragma once

#include "ui/node.hpp"

namespace app::desktop::testing {

// A page that drives one Toast the way the form pages do: a button per state, and any key press closes it.
ui::Node toast_test_page();

}  // namespace app::desktop::testing
