#pragma once

// The one save shape of the pages: the work runs on a worker and returns a base::Result; meanwhile the toast
// shows the working state, then the UI thread shows the success text or the error.
//
//     ui::Task<> save(JobApp job, ui::Signal<qm_toast::ToastState> toast) {
//         auto saved = co_await qm_toast::save_with_toast(toast, "Job application saved", "Error saving: ",
//                                                          dot::orm::job_apps::save, job);
//         if (saved)
//             ui::navigator<Route>().push(route::JobAppsListHomeContainer{});
//     }

#include <string>
#include <type_traits>

#include "qm_toast/show.hpp"
#include "qm_toast/toast_state.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

namespace qm_toast {

// Runs `work(args...)` (a function or capture-less lambda returning a base::Result) on a worker and shows its
// outcome in `toast`: `success`, or `error_prefix` and the error's text. The task's value is the work's result.
// (The texts are plain parameters: g++ 12 frees a braced aggregate written inside a co_await expression twice.)
template <typename F, typename... Args>
ui::Task<std::invoke_result_t<F&, Args&...>> save_with_toast(ui::Signal<ToastState> toast, std::string success,
                                                             std::string error_prefix, F work, Args... args) {
    show_working(toast);
    auto result = co_await ui::background(work, args...);
    if (result)
        show_toast(toast, std::move(success), ToastKind::Success);
    else
        show_toast(toast, error_prefix + result.error().text(), ToastKind::Error);
    co_return result;
}

}  // namespace qm_toast
