/*
 * Builds a GTK About dialog from those metadata fields that are filled in and ties it to its
 * parent window, without showing it.
 */
#include "about_box_gtk.hpp"

#include <vector>

namespace shell {

GtkWidget* create_about_box(GtkWindow* parent, const AboutMetadata& metadata) {
    GtkWidget* box = gtk_about_dialog_new();
    GtkAboutDialog* about = GTK_ABOUT_DIALOG(box);
    gtk_window_set_transient_for(GTK_WINDOW(box), parent);
    gtk_window_set_modal(GTK_WINDOW(box), FALSE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(box), TRUE);
    if (!metadata.name.empty())
        gtk_about_dialog_set_program_name(about, metadata.name.c_str());
    if (!metadata.version.empty())
        gtk_about_dialog_set_version(about, metadata.version.c_str());
    if (!metadata.authors.empty()) {
        std::vector<const char*> authors;
        for (const std::string& author : metadata.authors)
            authors.push_back(author.c_str());
        // GTK reads the array up to a null entry. It copies the strings, so the borrowed pointers
        // need to last only for this call.
        authors.push_back(nullptr);
        gtk_about_dialog_set_authors(about, authors.data());
    }
    // Closing only hides it, so the menu item can show the same box again.
    g_signal_connect(box, "response", G_CALLBACK(gtk_widget_hide), nullptr);
    // The handler returns TRUE, which keeps GTK from destroying the box after the close button.
    g_signal_connect(box, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    return box;
}

}  // namespace shell
