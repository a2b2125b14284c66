/*
 * Runs the program's main window: a GTK window with a menu bar above a web view. `build_window`
 * creates the widgets and connects their signals to a heap-allocated `State`; `MainWindow::open`
 * then starts the page and shows the window. Menu choices and `activate` both go through
 * `run_action`. Closing destroys the window, and `on_destroy` clears pointers in `State` and quits
 * the GTK loop that `run_main_window` waits in. The free functions at the end reach the window
 * through `g_open_window`, which `show_window` sets and `on_destroy` clears.
 */
#include "shell/main_window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>

#include "about_box_gtk.hpp"
#include "display_gtk.hpp"
#include "gtk_handle.hpp"
#include "icon_pixbuf.hpp"
#include "link_policy.hpp"
#include "menu_bar_gtk.hpp"
#include "program_end_gtk.hpp"
#include "shell/proxy_settings.hpp"
#include "web_view_gtk.hpp"
#include "web_view_transport_gtk.hpp"

namespace shell {

// Signal handlers and the menu handler hold this object's raw address, so it must not move while
// they can run. Moving the unique_ptr that owns it leaves the address unchanged.
struct MainWindow::State {
    GtkWidget* window = nullptr;  // null once destroyed
    GtkWidget* web_view = nullptr;
    GtkWidget* menu_bar = nullptr;
    GtkWidget* about_box = nullptr;
    // The last state GTK reported through `on_window_state`; a request to maximise or minimise
    // does not change it by itself.
    GdkWindowState window_state{};
    // A copy of the configured menu, so that `activate` can look up items later without the
    // config.
    MenuBar menu;
};

namespace {

// The window that close_main_window() closes; touched on the main thread only.
MainWindow::State* g_open_window = nullptr;

void run_editing_command(MainWindow::State& state, const char* command) {
    webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(state.web_view), command);
}

void show_about_box(MainWindow::State& state, const AboutMetadata& metadata) {
    if (state.about_box == nullptr) {
        state.about_box = create_about_box(GTK_WINDOW(state.window), metadata);
        // gtk_widget_destroyed writes null through the pointer it is given, so a box that GTK has
        // destroyed is built anew on the next call.
        g_signal_connect(state.about_box, "destroy", G_CALLBACK(gtk_widget_destroyed), &state.about_box);
    }
    gtk_window_present(GTK_WINDOW(state.about_box));
}

void run_action(MainWindow::State& state, const MenuItem& item) {
    // `on_destroy` clears `web_view` together with `window`, so this one check also covers the
    // editing commands below.
    if (state.window == nullptr)
        return;
    GtkWindow* window = GTK_WINDOW(state.window);
    switch (item.kind) {
        case StandardItem::ToggleFullScreen:
            // Goes by the reported state, so the direction is right even when the window manager,
            // not this menu, changed the mode.
            if (state.window_state & GDK_WINDOW_STATE_FULLSCREEN)
                gtk_window_unfullscreen(window);
            else
                gtk_window_fullscreen(window);
            break;
        case StandardItem::Maximize:
            gtk_window_maximize(window);
            break;
        case StandardItem::Minimize:
            gtk_window_iconify(window);
            break;
        case StandardItem::CloseWindow:
        case StandardItem::Quit:
            // Both end the program the same way: the window goes, and with it the main loop.
            gtk_window_close(window);
            break;
        case StandardItem::Undo:
            run_editing_command(state, WEBKIT_EDITING_COMMAND_UNDO);
            break;
        case StandardItem::Redo:
            run_editing_command(state, WEBKIT_EDITING_COMMAND_REDO);
            break;
        case StandardItem::Cut:
            run_editing_command(state, WEBKIT_EDITING_COMMAND_CUT);
            break;
        case StandardItem::Copy:
            run_editing_command(state, WEBKIT_EDITING_COMMAND_COPY);
            break;
        case StandardItem::Paste:
            run_editing_command(state, WEBKIT_EDITING_COMMAND_PASTE);
            break;
        case StandardItem::SelectAll:
            run_editing_command(state, WEBKIT_EDITING_COMMAND_SELECT_ALL);
            break;
        case StandardItem::About:
            // An item without metadata gives an empty set, and `create_about_box` then leaves the
            // fields unset.
            show_about_box(state, item.about.value_or(AboutMetadata{}));
            break;
        case StandardItem::Separator:
            break;
    }
}

// Window accelerators would otherwise run before the web view and hide Ctrl+A/C/V/X/Z/M from the page: the
// focused widget gets the key first, the menu accelerators only what it leaves.
gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
    GtkWindow* window = GTK_WINDOW(widget);
    if (!gtk_window_propagate_key_event(window, event))
        gtk_window_activate_key(window, event);
    // TRUE even when nobody took the key: otherwise GtkWindow's own handler would run next and try
    // the accelerators first.
    return TRUE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    static_cast<MainWindow::State*>(data)->window_state = event->new_window_state;
    // FALSE lets other handlers of the event run as well.
    return FALSE;
}

// Links to other sites open in the user's default browser; the view itself never leaves its page.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // The third type, a response decision, is not a navigation decision, so the cast below would
    // not fit it; FALSE leaves it to WebKit's default.
    if (!new_window && type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Null before the first load; `link_action` takes the empty string for that case and follows
    // the first navigation.
    const char* current = webkit_web_view_get_uri(view);
    const LinkAction route = link_action(current ? current : "", target ? target : "", new_window);
    if (route == LinkAction::Follow)
        return FALSE;
    // Both remaining routes cancel the navigation in the view, and TRUE at the end tells WebKit
    // that the decision has been made.
    webkit_policy_decision_ignore(decision);
    auto* state = static_cast<MainWindow::State*>(data);
    if (route == LinkAction::OpenInBrowser && state->window != nullptr) {
        GError* error = nullptr;
        // `target` cannot be null here, since OpenInBrowser is returned only for addresses
        // starting with http: or https:. A failure is just printed, and the page stays as it is.
        if (!gtk_show_uri_on_window(GTK_WINDOW(state->window), target, GDK_CURRENT_TIME, &error)) {
            g_printerr("Cannot open %s in the default browser: %s\n", target, error->message);
            g_error_free(error);
        }
    }
    return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* state = static_cast<MainWindow::State*>(data);
    // The page's process ends with its window, even one busy in a script, which would not notice the view gone.
    if (state->web_view != nullptr)
        webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(state->web_view));
    // From here on `is_open` is false, and `run_action` and the free functions that use the window
    // see null and do not touch the dead widgets.
    state->window = nullptr;
    state->web_view = nullptr;
    state->about_box = nullptr;
    if (g_open_window == state)
        g_open_window = nullptr;
    // gtk_main_quit needs a running gtk_main. There is none when the MainWindow destructor
    // destroys the window after the loop has ended.
    if (gtk_main_level() > 0)
        gtk_main_quit();
}

// GTK sizes windows in logical pixels; the settings carry physical ones.
int logical_pixels(std::uint32_t physical, int scale) {
    // At scale 2, 1201 physical pixels give 600 logical ones, rounded down. The outer max turns a
    // result of 0 into 1, and the inner one keeps a scale below 1 from dividing by zero.
    return std::max(1, static_cast<int>(physical / static_cast<std::uint32_t>(std::max(scale, 1))));
}

int display_scale_factor() {
    GdkDisplay* display = gdk_display_get_default();
    // Asked before the window is on any screen, so the first monitor's scale is used, or 1 when
    // there is no display or monitor.
    GdkMonitor* monitor = display ? gdk_display_get_monitor(display, 0) : nullptr;
    return monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
}

// "\t<accelerator>" for the first accelerator the widget has, else "".
std::string accelerator_of(GtkWidget* item) {
    std::string text;
    GList* closures = gtk_widget_list_accel_closures(item);
    if (closures != nullptr) {
        auto* closure = static_cast<GClosure*>(closures->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        // A closure does not give its key directly, so the group is searched for the entry with
        // this same closure.
        GtkAccelKey* key = gtk_accel_group_find(
            group, [](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean { return candidate == wanted; },
            closure);
        if (key != nullptr) {
            gchar* name = gtk_accelerator_name(key->accel_key, key->accel_mods);
            text = std::string("\t") + name;
            g_free(name);
        }
    }
    // Frees only the list cells; the closures belong to the widget. An empty list is null, which
    // g_list_free accepts.
    g_list_free(closures);
    return text;
}

// Appends one line per item, as title/label plus the accelerator text, for example "Edit/_Copy"
// followed by a tab and its key; a separator under the same title gives "Edit/-". Labels keep
// their mnemonic underscores because gtk_label_get_label returns the raw text.
void describe_menu(GtkWidget* menu_bar, std::string& out) {
    GList* titles = gtk_container_get_children(GTK_CONTAINER(menu_bar));
    for (GList* t = titles; t != nullptr; t = t->next) {
        GtkMenuItem* title = GTK_MENU_ITEM(t->data);
        const std::string title_text = gtk_menu_item_get_label(title);
        GtkWidget* submenu = gtk_menu_item_get_submenu(title);
        GList* items = gtk_container_get_children(GTK_CONTAINER(submenu));
        for (GList* i = items; i != nullptr; i = i->next) {
            out += title_text + "/";
            if (GTK_IS_SEPARATOR_MENU_ITEM(i->data)) {
                out += "-\n";
                continue;
            }
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(i->data));
            out += gtk_label_get_label(GTK_LABEL(label));
            out += accelerator_of(GTK_WIDGET(i->data));
            out += "\n";
        }
        g_list_free(items);
    }
    g_list_free(titles);
}

}  // namespace

namespace {

// The window with its web view, before anything is loaded in it.
base::Result<std::unique_ptr<MainWindow::State>> build_window(const DesktopConfig& config) {
    // Must come before any widget is created, as GTK cannot make one without a display.
    if (!ensure_gtk())
        return base::Error("Cannot open the display for the main window");
    auto state = std::make_unique<MainWindow::State>();
    state->menu = config.menu_bar;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state->window = window;
    gtk_window_set_title(GTK_WINDOW(window), config.window.title.c_str());
    const int scale = display_scale_factor();
    gtk_window_set_default_size(GTK_WINDOW(window), logical_pixels(config.window.inner_width, scale),
                                logical_pixels(config.window.inner_height, scale));
    if (config.window.icon) {
        GObjectPtr<GdkPixbuf> pixbuf = icon_pixbuf(*config.window.icon);
        // The window takes its own reference, so `pixbuf` may release its one at the end of this
        // block.
        gtk_window_set_icon(GTK_WINDOW(window), pixbuf.get());
        // The About box takes its logo from the default icon.
        gtk_window_set_default_icon(pixbuf.get());
    }

    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
    // Taken before `state` is returned; the pointer stays good because ownership moves but the
    // object does not.
    MainWindow::State* raw_state = state.get();
    state->menu_bar = build_menu_bar(config.menu_bar, accelerators,
                                     [raw_state](const MenuItem& item) { run_action(*raw_state, item); });
    // The window has held its own reference since gtk_window_add_accel_group, so the one from
    // creation can go.
    g_object_unref(accelerators);
    // A page's address may carry the HTTP channel's token: nothing of this view may reach the disk.
    state->web_view = create_web_view(std::nullopt, proxy_settings_from_environment());

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), state->menu_bar, FALSE, FALSE, 0);
    // The web view expands and takes all the spare height, while the menu bar keeps its natural
    // one.
    gtk_box_pack_start(GTK_BOX(column), state->web_view, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);

    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), nullptr);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), raw_state);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw_state);
    g_signal_connect(state->web_view, "decide-policy", G_CALLBACK(on_decide_policy), raw_state);

    return state;
}

void show_window(MainWindow::State& state) {
    gtk_widget_show_all(state.window);
    // Gives the page the keyboard at once, since `on_key_press` offers keys to the focused widget
    // first.
    gtk_widget_grab_focus(state.web_view);
    g_open_window = &state;
}

}  // namespace

base::Result<std::unique_ptr<MainWindow>> MainWindow::open(const DesktopConfig& config, std::string_view url) {
    auto state = TRY(build_window(config));
    // The temporary string supplies the terminating null that a string_view need not have.
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(state->web_view), std::string(url).c_str());
    show_window(*state);
    return std::unique_ptr<MainWindow>(new MainWindow(std::move(state)));
}

base::Result<std::unique_ptr<MainWindow>> MainWindow::open(const DesktopConfig& config, WebViewTransport& page) {
    auto state = TRY(build_window(config));
    // Differs from the other `open` only here: the transport puts the page into the view instead
    // of a plain load by address.
    show_page(page, WEBKIT_WEB_VIEW(state->web_view));
    show_window(*state);
    return std::unique_ptr<MainWindow>(new MainWindow(std::move(state)));
}

MainWindow::MainWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

MainWindow::~MainWindow() {
    // Skipped when the user has already closed the window. Otherwise `on_destroy` runs inside this
    // call, while `state_` still exists, because members are destroyed after the destructor's
    // body.
    if (state_->window != nullptr)
        gtk_widget_destroy(state_->window);
}

// The first item of that kind in menu order is used. A kind that is in no menu still runs, through
// a standard item made for the call.
void MainWindow::activate(StandardItem kind) {
    // The configured item when the menu has one (the About item carries its metadata).
    for (const Submenu& submenu : state_->menu.submenus) {
        for (const MenuItem& item : submenu.items) {
            if (item.kind == kind)
                return run_action(*state_, item);
        }
    }
    run_action(*state_, MenuItem::standard(kind));
}

bool MainWindow::is_fullscreen() const {
    return state_->window_state & GDK_WINDOW_STATE_FULLSCREEN;
}
bool MainWindow::is_maximized() const {
    return state_->window_state & GDK_WINDOW_STATE_MAXIMIZED;
}
bool MainWindow::is_minimized() const {
    return state_->window_state & GDK_WINDOW_STATE_ICONIFIED;
}
bool MainWindow::is_open() const {
    return state_->window != nullptr;
}
std::string MainWindow::page_uri() const {
    // The view is null once the window is destroyed, and its address is null until something is
    // loaded; both give an empty string.
    const char* uri = state_->web_view ? webkit_web_view_get_uri(WEBKIT_WEB_VIEW(state_->web_view)) : nullptr;
    return uri ? uri : "";
}
bool MainWindow::about_box_shown() const {
    return state_->about_box != nullptr && gtk_widget_get_visible(state_->about_box);
}

std::string MainWindow::describe_menu_bar() const {
    std::string out;
    if (state_->menu_bar != nullptr)
        describe_menu(state_->menu_bar, out);
    return out;
}

base::Result<void> run_main_window(const DesktopConfig& config, std::string_view url) {
    auto window = TRY(MainWindow::open(config, url));
    // Declared after `window` so that it is destroyed first: the signal sources are gone before
    // the window is torn down.
    const ProgramEnd ending;
    // Returns once `on_destroy` calls gtk_main_quit.
    gtk_main();
    return {};
}

base::Result<void> run_main_window(const DesktopConfig& config, WebViewTransport& page) {
    auto window = TRY(MainWindow::open(config, page));
    const ProgramEnd ending;
    gtk_main();
    return {};
}

// May be called from any thread, since it only queues an idle callback. `g_open_window` is read
// later on the main thread, and nothing happens if the window has gone by then.
void close_main_window() {
    g_idle_add(
        [](gpointer) -> gboolean {
            if (g_open_window != nullptr && g_open_window->window != nullptr)
                gtk_window_close(GTK_WINDOW(g_open_window->window));
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

void present_main_window() {
    if (g_open_window != nullptr && g_open_window->window != nullptr)
        gtk_window_present(GTK_WINDOW(g_open_window->window));
}

// Runs `body` as the body of an async function, so its result comes from a `return`. Without a
// window `done` is called with an error before this function returns; otherwise it is called later
// from the main loop. Call it on the main thread, as it reads `g_open_window`.
void run_script_in_main_window(std::string_view body, std::function<void(base::Result<std::string>)> done) {
    if (g_open_window == nullptr || g_open_window->web_view == nullptr)
        return done(base::Error("No main window"));
    using Done = std::function<void(base::Result<std::string>)>;
    webkit_web_view_call_async_javascript_function(
        WEBKIT_WEB_VIEW(g_open_window->web_view), body.data(), static_cast<gssize>(body.size()), nullptr, nullptr,
        nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            // Takes back the heap copy made below, so it is freed on the error path and on success
            // alike.
            const std::unique_ptr<Done> hand_back(static_cast<Done*>(data));
            GError* error = nullptr;
            GObjectPtr<JSCValue> value(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
            // A null value means that the call failed, for example because the script threw, and
            // that `error` is set.
            if (!value) {
                base::Error failed(error->message);
                g_error_free(error);
                return (*hand_back)(std::move(failed));
            }
            // The value is converted as JavaScript does it, so a returned number 42 arrives as the
            // text "42".
            char* text = jsc_value_to_string(value.get());
            std::string returned = text;
            g_free(text);
            (*hand_back)(std::move(returned));
        },
        new Done(std::move(done)));
}

}  // namespace shell
