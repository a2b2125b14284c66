#pragma once

#include "ui/node.hpp"

namespace app::common {

// The toast of a write that failed after its page was left, on whatever page the user is on now.
ui::Node LeftPageFailures();

}  // namespace app::common
