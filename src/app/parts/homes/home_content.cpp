/*
 * Builds the home page as a grid with the site tiles in its center. Each tile is a component of
 * its own that looks up its icon in the background, so one slow site does not hold back the
 * others.
 */
#include "app/parts/homes/home_content.hpp"

#include "app/common/shared/page_title.hpp"
#include "app/parts/homes/home_sites.hpp"
#include "app/parts/homes/site_icons.hpp"
#include "settings/ini_config.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::homes {

namespace {

// The domain is taken by value, since the lookup outlasts the render that asked for it.
ui::Task<std::string> find_icon(std::string domain) {
    co_return co_await ui::background_on(
        ui::Pool::Network,
        [](const std::string& site) { return get_icon(::settings::FILE_CACHE.get(), icon_sources(), site); }, domain);
}

}  // namespace

ui::Node HomeContent() {
    using namespace ui::html;
    // The domain serves as the key that ties a tile to its icon, so a domain may appear only once
    // in the list.
    std::vector<ui::Node> tiles;
    for (const auto domain : home_sites())
        tiles.push_back(
            ui::component(get_icon_element, IconElementProps{std::string(domain)}).key(std::string(domain)));
    const auto empty_cell = [](const char* position) { return div().cls(std::string("cell ") + position)(""); };
    // Nine cells, row by row; the empty ones keep the title and the tiles in the middle column.
    return div().cls("grid-container")(
        empty_cell("top-left"), div().cls("cell top-center")(h1().cls("app-title")("Zelvora")), empty_cell("top-right"),
        empty_cell("middle-left"), div().cls("cell center")(div().cls("center-grid")(std::move(tiles))),
        empty_cell("middle-right"), empty_cell("bottom-left"), empty_cell("bottom-center"), empty_cell("bottom-right"));
}

ui::Node Home() {
    app::common::shared::PAGE_TITLE.set("⌂ Home");
    return ui::component(HomeContent);
}

ui::Node get_icon_element(const IconElementProps& props) {
    // The link works before the icon arrives; until then src is empty.
    auto icon = ui::use_resource<std::string>(find_icon, props.domain);
    using namespace ui::html;
    return a()
        .attr("href", "https://" + props.domain)
        .attr("target", "_blank")(
            img().attr("src", icon.value().value_or("")).attr("alt", props.domain).attr("title", props.domain));
}

}  // namespace app::parts::homes
