/*
 * Maps each colour kind to its fixed properties through one table, and theme-file keys back to
 * kinds.
 */
#include "app/common/theme/theme_color.hpp"

namespace app::common::theme {
namespace {

// Rows must follow the enum's values, which serve as the index: HeaderColor is 2 and takes the
// third row.
constexpr std::array<ThemeColorInfo, 6> kInfo{{
    {"BgColor", "--bg-color", "#f8f9fa", ThemeColor::BgTxtColor},
    {"MenuColor", "--menu-bg", "#343a40", ThemeColor::MenuTxtColor},
    {"HeaderColor", "--header-bg", "#007bff", ThemeColor::HeaderTxtColor},
    {"BgTxtColor", "--bg-txt", "#000000", std::nullopt},
    {"MenuTxtColor", "--menu-txt", "#FFFFFF", std::nullopt},
    {"HeaderTxtColor", "--header-txt", "#FFFFFF", std::nullopt},
}};

}  // namespace

const ThemeColorInfo& theme_color_info(ThemeColor kind) {
    return kInfo[static_cast<std::size_t>(kind)];
}

ThemeColor theme_color_from_key(std::string_view key) {
    for (const auto kind : kThemeColors) {
        // The match is exact, so "menucolor" falls through to BgColor.
        if (theme_color_info(kind).name == key)
            return kind;
    }
    return ThemeColor::BgColor;
}

}  // namespace app::common::theme
