/*
 * Renders the side menu, the header with the user's picture, the routed page and an inline theme
 * script as one fragment. Which submenu is open is kept in the submenu_shown map of the shared
 * UIThemeState: pointer handlers change the map, and a render turns its entries into display
 * styles. Clicks either push a route on the navigator or start the logout task. The picture fetch
 * and the clearing of the sign-in run in the background, so that neither holds up the drawing.
 */
#include "app/parts/home_nav/home_nav.hpp"

#include "app/common/icons.hpp"
#include "app/common/left_page_failures.hpp"
#include "app/common/shared/close_window.hpp"
#include "app/common/shared/page_title.hpp"
#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/common/theme/theme_scripts.hpp"
#include "app/common/theme/ui_theme_state.hpp"
#include "app/parts/home_nav/user_picture.hpp"
#include "operations/sign_in_op.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/router.hpp"

namespace app::parts::home_nav {

namespace {

namespace route = app::common::shared::route;
using app::common::shared::Route;
using app::common::shared::UIState;
using app::common::theme::ThemeColors;
using app::common::theme::UIThemeState;

// The owner's notice in the footer; configuration of the product.
constexpr std::string_view kFooterNotice = "© QUILLMORE. Zelvora helps you keep track of your job search.";

// Opens one submenu and closes the rest. The hiding pass comes first, since run second it would
// hide the new one too.
void show_submenu(const UIThemeState& theme, const std::string& id) {
    theme.submenu_shown.update([](auto& shown) {
        for (auto& [key, visible] : shown)
            visible = false;
    });
    // Indexing adds the id when the map lacks it, so a submenu needs no entry beforehand.
    theme.submenu_shown.update([&](auto& shown) { shown[id] = true; });
}

// Sets the entries to false rather than erasing them; submenu_style treats a false entry and a
// missing one alike.
void hide_submenus(const UIThemeState& theme) {
    theme.submenu_shown.update([](auto& shown) {
        for (auto& [key, visible] : shown)
            visible = false;
    });
}

// The theme loaded from the file, Bootstrap's own colour mode included, as the text of an inline script of the
// layout: it runs when the layout first reaches the page, and again when a reloaded page receives the layout anew.
std::string theme_script(const ThemeColors& colors, bool dark_mode) {
    namespace theme = app::common::theme;
    // With two colors in dark mode the text has four parts: two color scripts, the statement
    // adding the dark class, and Bootstrap's dark setting.
    std::string script;
    for (const auto& [kind, color] : colors)
        script += theme::color_script(kind, color) + "\n";
    script += std::string(dark_mode ? theme::kAddDarkClass : theme::kRemoveDarkClass) + ";\n";
    script += dark_mode ? theme::kSetBootstrapDark : theme::kRemoveBootstrapDark;
    return script;
}

// Takes the user by value, because the coroutine can still be running after the render that
// started it has returned.
ui::Task<std::string> picture_data_url(UIState user) {
    co_return co_await ui::background_on(ui::Pool::Network, &user_picture_data_url, user);
}

// Clears the sign-in off the calling thread and closes the window only after that has finished, so
// closing cannot cut the clearing short. Without a window, or with an empty close function, only
// the clearing happens.
ui::Task<> logout(std::optional<app::common::shared::CloseWindow> window) {
    (void)co_await ui::background([] {
        operations::clear_sign_in();
        return true;
    });
    if (window && window->close)
        window->close();
}

// Returns the item still open to chaining: MainNav adds the pointer handlers, the click and any
// submenu to it.
ui::Node menu_item(std::string_view data_menu, ui::Node icon, std::string_view label) {
    using namespace ui::html;
    return div()
        .cls("nav-link")
        .attr("data-menu", std::string(data_menu))(i().cls("bi")(std::move(icon)), br(), std::string(label));
}

}  // namespace

ui::Node MainNav(const MainNavProps& props) {
    const auto user = ui::consume_context<UIState>();
    const auto theme = ui::consume_context<UIThemeState>();
    const auto navigator = ui::navigator<Route>();
    // Unlike the contexts above, this one may be absent; logout checks for that.
    const auto window = ui::try_consume_context<app::common::shared::CloseWindow>();
    // Until the task delivers, the resource has no value and the image gets an empty src.
    auto picture = ui::use_resource<std::string>(picture_data_url, user);

    const auto& shown = theme.submenu_shown.get();
    // An id that was never hovered has no entry in the map and counts as hidden.
    const auto submenu_style = [&](const std::string& id) {
        const auto found = shown.find(id);
        return found != shown.end() && found->second ? "display: block" : "display: none";
    };
    // The handler copies the navigator and the target, since it runs after this render's locals
    // are gone.
    const auto go = [navigator](Route target) {
        return [navigator, target](const ui::Event&) { navigator.push(target); };
    };
    // "submenu-home" and "submenu-logout" have no submenu element, so hovering those items just
    // closes whichever submenu was open.
    const auto hover = [theme](std::string id) { return [theme, id](const ui::Event&) { show_submenu(theme, id); }; };
    // A submenu holds the links given for it, in their order.
    const auto submenu = [&](const std::string& id, Submenu which) {
        // Links of the other submenu are skipped. With links Jobs A, Settings B, Jobs C, the Jobs
        // submenu gets A and C.
        std::vector<ui::Node> links;
        for (const auto& link : props.links) {
            if (link.submenu != which)
                continue;
            auto element = ui::html::a();
            if (!link.id.empty())
                element.id(link.id);
            links.push_back(std::move(element.on_click(go(link.route))(link.label)));
        }
        return ui::html::div().cls("submenu").id(id).style(submenu_style(id))(std::move(links));
    };
    const auto colors = theme.colors.get();
    const bool dark_mode = theme.dark_mode.get();

    using namespace ui::html;
    namespace icons = app::common::icons;
    // The leave handler sits on the whole sidebar, not on single items, so a submenu stays open
    // while the pointer moves within the bar.
    return fragment(
        div()
            .cls("sidebar d-flex flex-column align-items-center py-3")
            .on_mouseleave([theme](const ui::Event&) { hide_submenus(theme); })(
                menu_item("home", icons::home_icon(), "Home")
                    .on_mouseenter(hover("submenu-home"))
                    .on_click(go(route::Home{})),
                menu_item("jobs", icons::journal_text_icon(), "Jobs")
                    .on_mouseenter(hover("submenu-jobs"))(submenu("submenu-jobs", Submenu::Jobs)),
                menu_item("settings", icons::gear_icon(), "Settings")
                    .on_mouseenter(hover("submenu-settings"))(submenu("submenu-settings", Submenu::Settings)),
                menu_item("logout", icons::logout_icon(), "Logout")
                    .on_mouseenter(hover("submenu-logout"))
                    .on_click([window](const ui::Event&) { ui::spawn(logout(window)); })),
        div().cls("content")(
            header()(h4().id("header-title").cls("content_title")(app::common::shared::PAGE_TITLE.get()),
                     div()
                         .id("header-email")
                         .cls("email")(user.user_name.empty() ? user.user_email : user.user_name, " ",
                                       img()
                                           .attr("src", picture.value().value_or(""))
                                           .style("width: 2vw; max-width: 32px;")
                                           .attr("alt", user.user_email)
                                           .attr("title", user.user_email))),
            // Keyed by the route: a page navigated to shows from its top, not at the place the last one was.
            main()
                .key(app::common::shared::route_to_path(ui::current_route<Route>()))
                .cls("p-4")
                .id("main-content")
                .style("overflow: auto; flex-grow: 1;")(ui::outlet()),
            ui::component(app::common::LeftPageFailures), footer()(p().cls("mb-0")(std::string(kFooterNotice)))),
        script()(theme_script(colors, dark_mode)));
}

}  // namespace app::parts::home_nav
