/*
 * Retries GTK's initialisation on each call until it succeeds, then remembers that.
 */
#include "display_gtk.hpp"

#include <gtk/gtk.h>

namespace shell {

bool ensure_gtk() {
    static bool initialised = false;
    if (!initialised)
        initialised = gtk_init_check(nullptr, nullptr);
    return initialised;
}

}  // namespace shell
