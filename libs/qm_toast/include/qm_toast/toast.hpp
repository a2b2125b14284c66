#pragma once

#include "qm_toast/toast_state.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"

namespace qm_toast {

struct ToastProps {
    ui::Signal<ToastState> toast_state;
    bool operator==(const ToastProps&) const = default;
};

// One Bootstrap toast in the window's lower right corner, shown while the state is visible with a known kind; its
// close button hides it. It never hides or times itself otherwise.
ui::Node Toast(const ToastProps& props);

}  // namespace qm_toast
