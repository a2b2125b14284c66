#include "test_pages.hpp"
ui::Node ui_test::events_page() {
    return {};
}
ui::Node ui_test::document_page() {
    return {};
}
