#pragma once

#include <string>

#include "ui/node.hpp"

namespace ui_test {

// The pages the browser tests open, each a root component.
ui::Node events_page();
ui::Node document_page();
ui::Node router_app();
ui::Node tasks_page();
ui::Node policy_page();
ui::Node option_lists_page();

// The root context the host gives at launch.
struct HostName {
    std::string name;
};

// What the router pages start at and report, set up by the host before the page connects.
inline constexpr const char* kRouterStartPath = "/missing/path";

}  // namespace ui_test
