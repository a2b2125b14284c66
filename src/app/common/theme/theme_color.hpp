#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace app::common::theme {

// The recolourable parts of the window: three backgrounds and the text on each.
enum class ThemeColor : std::uint8_t {
    BgColor = 0,
    MenuColor = 1,
    HeaderColor = 2,
    BgTxtColor = 3,
    MenuTxtColor = 4,
    HeaderTxtColor = 5,
};

inline constexpr std::array<ThemeColor, 6> kThemeColors{ThemeColor::BgColor,      ThemeColor::MenuColor,
                                                        ThemeColor::HeaderColor,  ThemeColor::BgTxtColor,
                                                        ThemeColor::MenuTxtColor, ThemeColor::HeaderTxtColor};

struct ThemeColorInfo {
    std::string_view name;          // also the key in the theme file
    std::string_view css_property;  // the custom property the stylesheet reads
    std::string_view default_color;
    std::optional<ThemeColor> text_kind;  // the text drawn on this background, for the three backgrounds
};

[[nodiscard]] const ThemeColorInfo& theme_color_info(ThemeColor kind);

// The kind a theme-file key names; every unknown key names BgColor.
[[nodiscard]] ThemeColor theme_color_from_key(std::string_view key);

// The stored colour per kind; a kind without an entry shows the stylesheet's fallback.
using ThemeColors = std::map<ThemeColor, std::string>;

}  // namespace app::common::theme
