/*
 * Shows a web page in a window of its own and blocks until the user closes it or `wake` is called.
 * The factory checks the thread and the display, then makes a window object; `show` builds the GTK
 * widgets and runs a private main loop. Both ways of ending meet in `LoopState`, whose flags tell
 * `show` whether to start the loop and what to return.
 */
#include "shell/login_window_gtk.hpp"

#include <gtk/gtk.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>

#include "display_gtk.hpp"
#include "gtk_handle.hpp"
#include "icon_pixbuf.hpp"
#include "shell/proxy_settings.hpp"
#include "web_view_gtk.hpp"

namespace shell {
namespace {

struct MainLoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

// Shared with the idle callback that wake() queues, which may run after the window object is gone.
struct LoopState {
    std::unique_ptr<GMainLoop, MainLoopUnref> loop{g_main_loop_new(nullptr, FALSE)};
    // Atomic because `wake` may set it from another thread while `show` reads it.
    std::atomic<bool> woken{false};
    bool closed_by_user = false;
};

// On Linux the main thread's id equals the process id.
bool on_main_thread() {
    return syscall(SYS_gettid) == getpid();
}

class GtkLoginWindow final : public LoginWindow {
public:
    GtkLoginWindow(std::optional<WindowIcon> icon, std::string data_folder)
        : icon_(std::move(icon)), data_folder_(std::move(data_folder)) {}

    void wake() override {
        state_->woken = true;
        // The callback gets its own shared_ptr on the heap, so the loop lives until the callback
        // has run; the last argument of g_idle_add_full deletes it.
        auto* held = new std::shared_ptr<LoopState>(state_);
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) {
                // Quitting from the main context also covers a `wake` that falls between the check
                // of `woken` and the start of the loop: the callback waits in the queue and runs
                // once the loop does.
                g_main_loop_quit((*static_cast<std::shared_ptr<LoopState>*>(data))->loop.get());
                return G_SOURCE_REMOVE;
            },
            held, [](gpointer data) { delete static_cast<std::shared_ptr<LoopState>*>(data); });
    }

    base::Result<LoginWindowEnd> show(const LoginWindowOptions& options) override {
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(window), static_cast<gint>(options.inner_width),
                                    static_cast<gint>(options.inner_height));
        if (icon_) {
            GObjectPtr<GdkPixbuf> pixbuf = icon_pixbuf(*icon_);
            gtk_window_set_icon(GTK_WINDOW(window), pixbuf.get());
        }
        GtkWidget* web_view = create_web_view(data_folder_, proxy_settings_from_environment());
        gtk_container_add(GTK_CONTAINER(window), web_view);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), options.url.c_str());

        // The window stays until this call ends; closing only stops the loop.
        g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                             auto* state = static_cast<LoopState*>(data);
                             state->closed_by_user = true;
                             g_main_loop_quit(state->loop.get());
                             // TRUE stops GTK from destroying the window here, as `show` still
                             // uses it.
                             return TRUE;
                         }),
                         state_.get());
        gtk_widget_show_all(window);
        // A `wake` that came before this point has no running loop to quit, so the loop is not
        // started at all.
        if (!state_->woken)
            g_main_loop_run(state_->loop.get());
        gtk_widget_destroy(window);
        // Let GTK finish the window's teardown before the caller goes on.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        // If the user closed the window and `wake` came too, the close wins.
        return state_->closed_by_user ? LoginWindowEnd::ClosedByUser : LoginWindowEnd::Woken;
    }

private:
    std::optional<WindowIcon> icon_;
    std::string data_folder_;
    std::shared_ptr<LoopState> state_ = std::make_shared<LoopState>();
};

}  // namespace

LoginWindowFactory gtk_login_window_factory(std::optional<WindowIcon> icon, std::string data_folder) {
    return
        [icon = std::move(icon), data_folder = std::move(data_folder)]() -> base::Result<std::unique_ptr<LoginWindow>> {
            if (!on_main_thread())
                return base::Error("The login window can only be opened on the main thread");
            if (!ensure_gtk())
                return base::Error("Cannot open the login window: no display");
            return std::unique_ptr<LoginWindow>(std::make_unique<GtkLoginWindow>(icon, data_folder));
        };
}

}  // namespace shell
