#pragma once

#include <functional>

namespace app::common::shared {

// How a page asks for the main window to close, which ends the run (logout does). The desktop launch provides
// it as a root context; a host without a window provides none.
struct CloseWindow {
    std::function<void()> close;
};

}  // namespace app::common::shared
