#include "shell/main_loop.hpp"

#include <gtk/gtk.h>

namespace shell {

void post_to_main_loop(std::function<void()> work) {
    auto* queued = new std::function<void()>(std::move(work));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        queued, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void run_pending_main_loop_work() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace shell
