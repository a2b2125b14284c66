/*
 * Builds the top of the page: App mounts common_section, which provides the theme service and
 * theme state as contexts and returns the head elements, the inline assets and the router. The
 * theme service comes first because the state takes its starting colours from it; both live in
 * hooks and are reused by later renders. The router turns paths into routes with parse_route,
 * turns them back with route_to_path, and leaves what its outlets show to render_route.
 */
#include "app/desktop/app_root.hpp"

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/common/theme/theme_service.hpp"
#include "app/common/theme/ui_theme_state.hpp"
#include "app/desktop/render_route.hpp"
#include "assets/assets.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::desktop {

namespace {

using app::common::theme::ThemeService;
using app::common::theme::UIThemeState;

// The icon as a data URL: every byte outside the unreserved characters percent-encoded.
std::string icon_href() {
    return "data:image/svg+xml," + qm_string_utils::percent_encode(assets::app_icon_svg());
}

}  // namespace

ui::Node App() {
    return ui::component(common_section);
}

ui::Node common_section() {
    (void)ui::consume_context<app::common::shared::UIState>();
    // The theme file is read once per run, and its theme fills the state once.
    auto& theme_service =
        ui::use_hook([] { return std::make_shared<ThemeService>(app::common::theme::theme_file_path()); });
    // The initialiser reads theme_service by reference, so this hook has to stay below the one
    // that makes the service.
    auto& theme_state = ui::use_hook([&] {
        auto state = std::make_shared<UIThemeState>();
        // With no stored theme, the state keeps the values UIThemeState starts with.
        if (const auto& stored = theme_service->stored()) {
            state->colors.set(stored->colors);
            state->dark_mode.set(stored->dark_mode);
        }
        return state;
    });
    ui::provide_context(theme_service);
    ui::provide_context(*theme_state);

    using namespace ui::html;
    return fragment(ui::doc::title("Zelvora"),
                    ui::doc::link().attr("rel", "icon").attr("type", "image/svg+xml").attr("href", icon_href()),
                    script()(std::string(assets::bootstrap_bundle())), style()(std::string(assets::grid_stylesheet())),
                    style()(std::string(assets::bootstrap_stylesheet())),
                    style()(std::string(assets::app_stylesheet())),
                    ui::router(ui::RouterConfig<app::common::shared::Route>{
                        app::common::shared::parse_route, app::common::shared::route_to_path, render_route}));
}

}  // namespace app::desktop
