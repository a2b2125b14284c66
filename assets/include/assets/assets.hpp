#pragma once

#include <span>
#include <string_view>

// Files compiled into the program at build time; each function returns the file's bytes, which live for the whole
// run.
namespace assets {

std::string_view app_stylesheet();
std::string_view grid_stylesheet();
std::string_view app_icon_svg();
std::string_view default_picture_png();
// The window icon: app_icon.svg drawn at ten sizes, packed as an ICO container of PNG images.
std::string_view window_icon_ico();

// Bootstrap 5.3.8, minified, from the npm package.
std::string_view bootstrap_stylesheet();
std::string_view bootstrap_bundle();

// The `d` outlines of three Bootstrap Icons glyphs, in the glyph file's order.
std::span<const std::string_view> house_outline();
std::span<const std::string_view> journal_text_outline();
std::span<const std::string_view> gear_outline();

}  // namespace assets
