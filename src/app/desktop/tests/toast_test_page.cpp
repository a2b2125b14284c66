/*
 * Shows a toast on demand: each button writes a kind and a message into one signal, which the
 * Toast component receives as its property. A key press anywhere in the page's div hides the toast
 * and resets its kind. The toast-kind span shows the kind's value as a character, read from the
 * same signal.
 */
#include "app/desktop/tests/toast_test_page.hpp"

#include "assets/assets.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"

namespace app::desktop::testing {

ui::Node toast_test_page() {
    using qm_toast::ToastKind;
    using qm_toast::ToastState;
    auto toast = ui::use_signal(ToastState{});
    const auto show = [toast](ToastKind kind, std::string message) {
        // The handler runs long after show has returned, so it holds its own copies of the signal,
        // kind and message.
        return [toast, kind, message](const ui::Event&) {
            // The three fields change in a single update, so the new kind is not shown with the
            // old message.
            toast.update([&](ToastState& s) {
                s.kind = kind;
                s.message = message;
                s.visible = true;
            });
        };
    };
    using namespace ui::html;
    // The tabindex lets the div itself take focus, so that it can receive key presses.
    return div()
        .id("toast-page")
        .attr("tabindex", "0")
        .on_keydown([toast](const ui::Event&) {
            toast.update([](ToastState& s) {
                s.visible = false;
                s.kind = ToastKind::None;
            });
        })(style()(std::string(assets::bootstrap_stylesheet())),
           button().id("show-S").on_click(show(ToastKind::Success, "Saved <b>5</b>"))("S"),
           button().id("show-E").on_click(show(ToastKind::Error, "Error saving. Error: x"))("E"),
           button().id("show-C").on_click(show(ToastKind::Caution, "Careful"))("C"),
           button().id("show-I").on_click(show(ToastKind::Info, "For your information"))("I"),
           button().id("show-W").on_click(show(ToastKind::Working, "never shown"))("W"),
           button().id("show-N").on_click(show(ToastKind::None, "none"))("N"),
           button().id("show-lower").on_click(show(static_cast<ToastKind>(U's'), "lower"))("s"),
           // The kind as the page holds it: it changes in the same batch as the toast, so a test knows the batch came.
           span().id("toast-kind")(std::string(1, static_cast<char>(toast.get().kind))),
           ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::desktop::testing
