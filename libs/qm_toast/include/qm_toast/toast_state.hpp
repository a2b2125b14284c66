#pragma once

#include <string>

namespace qm_toast {

// What a toast shows, as the letter pages write. Any other letter shows nothing.
enum class ToastKind : char32_t {
    None = U'N',
    Working = U'W',
    Success = U'S',
    Error = U'E',
    Caution = U'C',
    Info = U'I',
};

// The state a page keeps in a signal and hands to its Toast; the page drives the toast only by writing it.
struct ToastState {
    std::string message;
    std::string wait_message = "Please wait while your request is processed...";
    ToastKind kind = ToastKind::None;
    bool visible = false;

    bool operator==(const ToastState&) const = default;
};

}  // namespace qm_toast
