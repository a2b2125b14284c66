#pragma once

#include <string>

#include "fake_page.hpp"
#include "ui/runtime.hpp"

namespace ui::testing {

// A runtime on a manual dispatcher, rendering into a fake page.
struct Harness {
    explicit Harness(Node (*root)()) : runtime(root, dispatcher, page) {}

    void connect() {
        runtime.page_connected();
        dispatcher.run_all();
    }
    void fire(const std::string& html_id, std::string name, std::string value = {}) {
        runtime.dispatch_event(page.find(html_id), Event{std::move(name), std::move(value), {}, {}});
        dispatcher.run_all();
    }

    ManualDispatcher dispatcher;
    FakePage page;
    Runtime runtime;
};

}  // namespace ui::testing
