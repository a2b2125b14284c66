#include "shell/single_instance.hpp"

#include <gio/gio.h>

#include <string>

#include "shell/main_window.hpp"

namespace shell {

InstanceRole claim_single_instance(std::string_view application_id) {
    // A plain GApplication, not a GtkApplication: registering this one needs no display, so a start without one
    // still reaches the start-up's own message. Kept for the whole run, so the name stays owned.
    GApplication* application = g_application_new(std::string(application_id).c_str(), G_APPLICATION_DEFAULT_FLAGS);
    // A later start's request arrives through the main loop of whichever window is up.
    g_signal_connect(application, "activate", G_CALLBACK(+[](GApplication*, gpointer) { present_main_window(); }),
                     nullptr);
    // Without a session bus GLib registers the program as the only one; an error here means the same.
    if (!g_application_register(application, nullptr, nullptr) || !g_application_get_is_remote(application))
        return InstanceRole::First;
    g_application_activate(application);
    // The request must leave before this process does.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application); bus != nullptr)
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(application);
    return InstanceRole::HandedOver;
}

}  // namespace shell
