#include "app/startup/desktop_launch.hpp"

#include <shell/main_loop.hpp>
#include <shell/web_view_transport.hpp>
#include <ui/page_host.hpp>

#include "app/common/shared/close_window.hpp"

namespace app::startup {
namespace {

// The UI thread's jobs run inside GTK's main loop, on the main thread.
class MainLoopDispatcher final : public ui::Dispatcher {
public:
    void post(std::function<void()> job) override { shell::post_to_main_loop(std::move(job)); }
    void post_after(std::chrono::milliseconds delay, std::function<void()> job) override {
        shell::post_to_main_loop_after(delay, std::move(job));
    }
};

}  // namespace

base::Result<void> launch_desktop(ui::Node (*root)(), common::shared::UIState state, const shell::DesktopConfig& config,
                                  std::string initial_path) {
    MainLoopDispatcher dispatcher;
    shell::WebViewTransport* page = nullptr;
    std::unique_ptr<ui::PageHost> host = TRY(ui::PageHost::start(root, dispatcher, ui::open_backend(page)));
    host->runtime().set_initial_path(std::move(initial_path));
    host->runtime().provide_root_context(std::move(state));
    // Logout closes the main window through it, which ends the run.
    host->runtime().provide_root_context(common::shared::CloseWindow{shell::close_main_window});
    return shell::run_main_window(config, *page);
}

}  // namespace app::startup
