// The host the shell's browser tests start: `shell_test_host [PATH]` runs App from PATH, or `shell_test_host
// --toast` the toast test page, on the headless host; it prints the page's address on its first line and serves
// until killed. The signed-in user comes from QM_TEST_USER_NAME, QM_TEST_USER_EMAIL and QM_TEST_USER_PICTURE;
// the tests give it a temporary LOCALAPPDATA and loopback icon and picture servers.

#include <iostream>
#include <string_view>

#include "app/common/shared/close_window.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/desktop/app_root.hpp"
#include "app/desktop/tests/test_user.hpp"
#include "app/desktop/tests/toast_test_page.hpp"
#include "ui/headless_host.hpp"

int main(int argc, char** argv) {
    app::desktop::testing::configure_test_logger();
    const std::string_view first = argc > 1 ? argv[1] : "";
    auto host =
        ui::HeadlessHost::start(first == "--toast" ? app::desktop::testing::toast_test_page : app::desktop::App);
    if (!host) {
        std::cerr << host.error().text() << "\n";
        return 1;
    }
    auto& runtime = (*host)->runtime();
    runtime.provide_root_context(app::desktop::testing::test_user_state());
    // No window here: a logout's close request is reported instead.
    runtime.provide_root_context(app::common::shared::CloseWindow{[] { std::cerr << "close-window" << std::endl; }});
    if (!first.empty() && first != "--toast")
        runtime.set_initial_path(std::string(first));
    runtime.set_error_handler([](std::string_view message) { std::cerr << "ui-error: " << message << std::endl; });
    std::cout << (*host)->url() << std::endl;
    (*host)->run();
    return 0;
}
