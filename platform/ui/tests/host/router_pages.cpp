#include "test_pages.hpp"
ui::Node ui_test::router_app() {
    return {};
}
