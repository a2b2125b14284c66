/*
 * Queues functions on GLib's default main context, at once or after a delay. Each function is
 * moved to the heap; `run_once` calls it a single time, and GLib then deletes it through `forget`.
 */
#include "shell/main_loop.hpp"

#include <gtk/gtk.h>

namespace shell {

namespace {

gboolean run_once(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void forget(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_main_loop(std::function<void()> work) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(work)), forget);
}

void post_to_main_loop_after(std::chrono::milliseconds delay, std::function<void()> work) {
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_once,
                       new std::function<void()>(std::move(work)), forget);
}

void run_pending_main_loop_work() {
    // FALSE means do not block, so timers not yet due stay queued.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace shell
