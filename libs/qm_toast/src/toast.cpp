/*
 * Renders the toast state held in a page's signal as HTML. A hidden state, or a kind without a row
 * in the look table, gives an empty node; otherwise the row supplies the classes and the kind
 * decides between wait text and message. The close button writes to the same signal, the only
 * state changed here.
 */
#include "qm_toast/toast.hpp"

#include "ui/html.hpp"

namespace qm_toast {

namespace {

// The classes for one kind: the container places the toast, the toast class colours it.
struct KindLook {
    ToastKind kind;
    const char* container_class;
    const char* toast_class;
};

// The working toast's classes carry double blanks; pages and their tests match them as they are.
constexpr KindLook kLooks[] = {
    {ToastKind::Success, "toast-container position-fixed bottom-0 end-0 p-3",
     "toast align-items-center text-bg-success border-0 show"},
    {ToastKind::Error, "toast-container position-fixed bottom-0 end-0 p-3",
     "toast align-items-center text-bg-danger border-0 show"},
    {ToastKind::Caution, "toast-container position-fixed bottom-0 end-0 p-3",
     "toast align-items-center text-bg-warning border-0 show"},
    {ToastKind::Info, "toast-container position-fixed bottom-0 end-0 p-3",
     "toast align-items-center text-bg-info border-0 show"},
    {ToastKind::Working, "toast-container  position-fixed  bottom-0 end-0 p-3",
     "toast align-items-center text-bg-primary  border-0 show"},
};

}  // namespace

ui::Node Toast(const ToastProps& props) {
    using namespace ui::html;
    const auto& state = props.toast_state.get();
    if (!state.visible)
        return {};
    // Stays null for ToastKind::None, so a state with only `visible` set still shows nothing.
    const KindLook* look = nullptr;
    for (const auto& candidate : kLooks)
        if (candidate.kind == state.kind)
            look = &candidate;
    if (look == nullptr)
        return {};

    ui::Node body = div().cls("toast-body");
    // show_working leaves `message` untouched, so it may still hold an earlier outcome; the
    // working toast shows `wait_message` instead.
    if (state.kind == ToastKind::Working)
        body(div().cls("spinner-border spinner-border-sm me-2").attr("role", "status").attr("aria-hidden", "true"),
             state.wait_message);
    else
        body(state.message);
    // The handler keeps its own copy of the signal because a click comes after this function has
    // returned, when `props` may be gone.
    auto close = [signal = props.toast_state](const ui::Event&) {
        signal.update([](ToastState& s) { s.visible = false; });
    };
    auto close_button =
        button().attr("type", "button").cls("btn-close btn-close-white me-2 m-auto").attr("aria-label", "Close");
    close_button.on_click(std::move(close));
    return div().cls(look->container_class)(
        div()
            .cls(look->toast_class)
            .attr("role", "alert")
            .attr("aria-live", "assertive")
            .attr("aria-atomic", "true")
            .style("min-width: 250px;")(div().cls("d-flex")(std::move(body), std::move(close_button))));
}

}  // namespace qm_toast
