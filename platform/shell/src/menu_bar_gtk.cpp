/*
 * Turns the menu description into GTK widgets, one submenu per title, and registers each item's
 * shortcut in the shared accelerator group. A click and a shortcut both raise the "activate"
 * signal, which calls the handler with the item.
 */
#include "menu_bar_gtk.hpp"

namespace shell {
namespace {

// Copies of the item and handler, owned by the signal connection, so the caller's menu description
// need not outlive the widgets.
struct Activation {
    MenuItem item;
    MenuItemHandler handler;
};

GtkWidget* build_item(const MenuItem& item, GtkAccelGroup* accelerators, const MenuItemHandler& on_activate) {
    if (item.kind == StandardItem::Separator)
        return gtk_separator_menu_item_new();
    const StandardLabel label = standard_label(item.kind);
    GtkWidget* widget = gtk_menu_item_new_with_mnemonic(mnemonic_label(label.label).c_str());
    if (!label.accelerator.empty()) {
        guint key = 0;
        GdkModifierType modifiers{};
        gtk_accelerator_parse(std::string(label.accelerator).c_str(), &key, &modifiers);
        // GTK_ACCEL_VISIBLE makes the menu show the key beside the label.
        gtk_widget_add_accelerator(widget, "activate", accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
    }
    auto* activation = new Activation{item, on_activate};
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
            auto* self = static_cast<Activation*>(data);
            self->handler(self->item);
        }),
        activation, [](gpointer data, GClosure*) { delete static_cast<Activation*>(data); }, GConnectFlags{});
    return widget;
}

}  // namespace

GtkWidget* build_menu_bar(const MenuBar& menu_bar, GtkAccelGroup* accelerators, const MenuItemHandler& on_activate) {
    GtkWidget* bar = gtk_menu_bar_new();
    for (const Submenu& submenu : menu_bar.submenus) {
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
        for (const MenuItem& item : submenu.items)
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(item, accelerators, on_activate));
        // Titles are plain labels: unlike item labels they do not pass through `mnemonic_label`,
        // and an underscore shows as itself.
        GtkWidget* title = gtk_menu_item_new_with_label(submenu.title.c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
    }
    return bar;
}

}  // namespace shell
