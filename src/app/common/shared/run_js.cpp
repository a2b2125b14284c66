#include "app/common/shared/run_js.hpp"

namespace app::common::shared {

ui::Task<> run_js(std::string script) {
    (void)co_await ui::eval(std::move(script));
}

ui::Task<> run_static_js(std::string_view script) {
    (void)co_await ui::eval(std::string(script));
}

}  // namespace app::common::shared
