// The page for the browser tests of the page's script policy: what it runs, and what it stops.

#include <optional>
#include <string>

#include "test_pages.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"

using namespace ui::html;

namespace ui_test {

ui::Node policy_page() {
    // The address typed into "script-address" becomes a script element of the page.
    const auto script_address = ui::use_signal(std::string());
    std::optional<ui::Node> addressed_script;
    if (!script_address.get().empty())
        addressed_script = script().id("addressed-script").attr("src", script_address.get());
    return div()(
        script()("window.inlineScriptRuns = (window.inlineScriptRuns || 0) + 1;"),
        img().id("handler-img").attr("src", "data:,").attr("onerror", "window.handlerRan = 'img';"),
        button().id("handler-button").attr("onclick", "window.handlerRan = 'button';")("inline handler"),
        a().id("script-link").attr("href", "javascript:window.linkRan = true;")("script link"),
        input().id("script-address").on_change([script_address](const ui::Event& e) { script_address.set(e.value); }),
        std::move(addressed_script));
}

}  // namespace ui_test
