#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/theme/theme_color.hpp"
#include "base/result.hpp"

namespace app::common::theme {

// What the theme file keeps: the dark-mode flag and the stored colours.
struct PersonalizedThemeData {
    bool dark_mode = false;
    ThemeColors colors;
    bool operator==(const PersonalizedThemeData&) const = default;
};

// The theme of a theme-file text, or nothing when the text is not exactly the file's form (an object with
// "dark_mode" and "colors" once each, or the two as a two-element array, and only white space around it).
// Colour keys that name no kind go to BgColor; among keys landing on one kind the later in the file wins.
[[nodiscard]] std::optional<PersonalizedThemeData> parse_theme_file(std::string_view text);

// The theme stored at the path; nothing when the file is missing, unreadable or unusable. Whatever is at the
// path, nothing throws or blocks; a path that holds something unreadable is logged at the error level.
[[nodiscard]] std::optional<PersonalizedThemeData> read_theme_file(const std::filesystem::path& path);

// The file text: two-blank indentation, "dark_mode" before "colors", no final line break.
[[nodiscard]] base::Result<std::string> theme_file_text(const PersonalizedThemeData& theme);

// Replaces the file at the path with the theme; a failure is logged and leaves the old file as it was.
void save_theme_settings(const std::filesystem::path& path, const PersonalizedThemeData& theme);

}  // namespace app::common::theme
