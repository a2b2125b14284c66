// Mistakes the UI layer refuses at compile time. Each case is compiled alone by a CTest test that expects the
// refusal's message; with no case chosen the file compiles, so the message comes from the case.

#include <string>

#include "ui/hooks.hpp"
#include "ui/node.hpp"
#include "ui/resource.hpp"
#include "ui/task.hpp"

namespace {

ui::Task<int> load(int value) {
    co_return value;
}

[[maybe_unused]] ui::Node page(int value) {
#if defined(REFUSE_spawn_capturing_coroutine_lambda)
    ui::spawn([value]() -> ui::Task<> {
        (void)value;
        co_return;
    }());
#elif defined(REFUSE_awaited_capturing_coroutine_lambda)
    ui::spawn([](int start) -> ui::Task<> {
        std::string label = "x";
        (void)co_await [label]() -> ui::Task<int> { co_return static_cast<int>(label.size()); }();
        (void)start;
    }(value));
#elif defined(REFUSE_capturing_resource_factory)
    (void)ui::use_resource<int>([value] { return load(value); });
#elif defined(REFUSE_capturing_coroutine_resource_factory)
    (void)ui::use_resource<int>([value]() -> ui::Task<int> { co_return value; });
#else
    // What to write instead.
    ui::spawn([](int start) -> ui::Task<> { (void)co_await load(start); }(value));
    (void)ui::use_resource<int>(load, value);
#endif
    return {};
}

}  // namespace
