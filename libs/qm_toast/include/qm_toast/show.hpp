#pragma once

// The writes a page makes to its toast signal.

#include <string>

#include "qm_toast/toast_state.hpp"
#include "ui/signal.hpp"

namespace qm_toast {

inline void show_toast(const ui::Signal<ToastState>& toast, std::string message, ToastKind kind) {
    toast.update([&](ToastState& state) {
        state.message = std::move(message);
        state.kind = kind;
        state.visible = true;
    });
}

// What a page whose data could not be read shows: a caution with the reason, which names the file at fault.
// Empty fields or lists alone would report the failure as if nothing were stored.
inline void show_load_failure(const ui::Signal<ToastState>& toast, std::string message) {
    show_toast(toast, std::move(message), ToastKind::Caution);
}

// The working toast: its wait text and a spinner.
inline void show_working(const ui::Signal<ToastState>& toast) {
    toast.update([](ToastState& state) {
        state.kind = ToastKind::Working;
        state.visible = true;
    });
}

// What a key press in a form or a new submit does: a shown toast goes away.
inline void hide_toast(const ui::Signal<ToastState>& toast) {
    const auto& state = toast.peek();
    if (state.visible && state.kind != ToastKind::None)
        toast.update([](ToastState& s) {
            s.visible = false;
            s.kind = ToastKind::None;
        });
}

// What a task that ends without an outcome to tell does: its working toast goes away; a toast that another task
// has put up since stays.
inline void hide_working(const ui::Signal<ToastState>& toast) {
    if (toast.peek().visible && toast.peek().kind == ToastKind::Working)
        hide_toast(toast);
}

}  // namespace qm_toast
