// webkit_page_run URL: shows URL in the program's own main window (its web view, 1280×720) and evaluates in the
// page what its input asks, one request a line: a JSON string holding a JavaScript expression (a promise is
// awaited). Each answer is one line of JSON, {"value": V} or {"error": "..."}. Ends at the end of its input; exits
// 1 when no window can be opened. Until the page has loaded, an expression may run in the empty page before it.
// webkit_page_run --app PATH: the same with the program's own pages at PATH, served in this process through the
// window's own channels as the program serves them, for the signed-in test user of the test host (its folder is
// the test host's, so is its per-user folder).
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <string_view>

#include "app/desktop/app_root.hpp"
#include "app/desktop/tests/test_user.hpp"
#include "app/startup/desktop_launch.hpp"
#include "shell/main_loop.hpp"
#include "shell/main_window.hpp"

namespace {

// The request line is a JSON string, which is also a JavaScript string literal.
std::string script_for(const std::string& request) {
    return "try { return JSON.stringify({ value: await (0, eval)(" + request +
           ") }); } catch (error) { return JSON.stringify({ error: String(error) }); }";
}

void answer(const base::Result<std::string>& result) {
    if (result.is_error())
        std::fprintf(stderr, "webkit_page_run: %s\n", result.error().text().c_str());
    std::puts(result.has_value() ? result.value().c_str() : R"({"error":"the page did not answer"})");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool app = argc == 3 && std::string_view(argv[1]) == "--app";
    if (argc != 2 && !app) {
        std::fprintf(stderr, "usage: webkit_page_run URL | webkit_page_run --app PATH\n");
        return 2;
    }
    // Requests are read off the main thread and run on it; the driver waits for each answer before the next.
    std::thread([] {
        for (std::string line; std::getline(std::cin, line);)
            shell::post_to_main_loop([script = script_for(line)] { shell::run_script_in_main_window(script, answer); });
        shell::post_to_main_loop(shell::close_main_window);
    }).detach();  // still reading when the window closes otherwise; the process ends with it
    shell::DesktopConfig config;
    config.window.title = "Page figures";
    config.window.inner_width = 1280;
    config.window.inner_height = 720;
    if (app)
        app::desktop::testing::configure_test_logger();
    const auto shown =
        app ? app::startup::launch_desktop(app::desktop::App, app::desktop::testing::test_user_state(), config, argv[2])
            : shell::run_main_window(config, argv[1]);
    if (shown.is_error()) {
        std::fprintf(stderr, "webkit_page_run: %s\n", shown.error().text().c_str());
        return 1;
    }
    return 0;
}
