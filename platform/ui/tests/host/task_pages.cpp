#include "test_pages.hpp"
ui::Node ui_test::tasks_page() {
    return {};
}
