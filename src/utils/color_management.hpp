#pragma once

#include <array>
#include <string_view>

namespace utils::color_management {

// Text colours offered for a background, in the order they are tried.
inline constexpr std::array<std::string_view, 8> kTextColorCandidates{"#000000", "#FFFFFF", "#FFFF00", "#00FFFF",
                                                                      "#FF00FF", "#FFA500", "#808080", "#0000FF"};

// Luminance in [0, 1] of "#rrggbb" or "#rrggbbaa" laid over white; any other form counts as white (1.0).
[[nodiscard]] double relative_luminance(std::string_view color);

// (lighter + 0.05) / (darker + 0.05): at least 1.
[[nodiscard]] double contrast_ratio(double first_luminance, double second_luminance);

// The candidate with the highest contrast against the background; the earlier one on a tie.
[[nodiscard]] std::string_view best_text_color(std::string_view background);

}  // namespace utils::color_management
