/*
 * Ties the end of the program to its helpers and its window. While a `ProgramEnd` exists,
 * termination signals close the main window through the main loop. Fatal errors kill the child
 * processes first, and those handlers stay installed after its destruction.
 */
#include "program_end_gtk.hpp"

#include <glib-unix.h>
#include <os/child_processes.hpp>

#include <csignal>

#include "shell/main_window.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace shell {

namespace {

void end_helpers_then_die(int signal) {
    os::kill_child_processes();
    // Restoring the default action first keeps the raised signal from entering this handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered with its default action once this handler returns
}

void end_helpers_on_fatal_errors() {
    struct sigaction action {};
    action.sa_handler = end_helpers_then_die;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report crashes themselves and end the program through their own exit.
    __sanitizer_set_death_callback(os::kill_child_processes);
#else
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        sigaction(signal, &action, nullptr);
#endif
}

gboolean close_on_signal(gpointer) {
    close_main_window();
    // Keeps the source installed, so the destructor still finds its id to remove.
    return G_SOURCE_CONTINUE;
}

}  // namespace

ProgramEnd::ProgramEnd() {
    end_helpers_on_fatal_errors();
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    // `sources_` must not have more entries than `signals`.
    for (std::size_t i = 0; i < sources_.size(); ++i)
        sources_[i] = g_unix_signal_add(signals[i], close_on_signal, nullptr);
}

ProgramEnd::~ProgramEnd() {
    for (const guint source : sources_)
        g_source_remove(source);
}

}  // namespace shell
