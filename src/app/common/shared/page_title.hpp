#pragma once

#include <string>

#include "ui/signal.hpp"

namespace app::common::shared {

// The title of the current page, shown in the navigation bar's header; each route container writes it.
inline const ui::GlobalSignal<std::string> PAGE_TITLE{[] { return std::string("Home"); }};

}  // namespace app::common::shared
