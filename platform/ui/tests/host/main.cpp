// The host the browser tests start: `ui_test_host PAGE [PATH]` prints the page's address on its first line and
// serves until killed. Framework errors go to stderr prefixed "ui-error: ".

#include <cstdio>
#include <iostream>
#include <string_view>

#include "test_pages.hpp"
#include "ui/headless_host.hpp"

namespace {

ui::Node (*page_named(std::string_view name))() {
    if (name == "events")
        return ui_test::events_page;
    if (name == "document")
        return ui_test::document_page;
    if (name == "router")
        return ui_test::router_app;
    if (name == "tasks")
        return ui_test::tasks_page;
    if (name == "policy")
        return ui_test::policy_page;
    if (name == "option-lists")
        return ui_test::option_lists_page;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    auto* root = argc > 1 ? page_named(argv[1]) : nullptr;
    if (!root) {
        std::cerr << "usage: ui_test_host events|document|router|tasks|policy|option-lists [initial path]\n";
        return 2;
    }
    auto host = ui::HeadlessHost::start(root);
    if (!host) {
        std::cerr << host.error().text() << "\n";
        return 1;
    }
    auto& runtime = (*host)->runtime();
    if (argc > 2)
        runtime.set_initial_path(argv[2]);
    runtime.provide_root_context(ui_test::HostName{"ui test host"});
    runtime.set_error_handler([](std::string_view message) { std::cerr << "ui-error: " << message << std::endl; });
    std::cout << (*host)->url() << std::endl;
    (*host)->run();
    return 0;
}
