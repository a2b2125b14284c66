/*
 * Builds the menu icons as inline SVG nodes. Each public function hands a CSS class and a list of
 * path outlines to one shared builder, which adds one path element per outline. The door's
 * outlines are held here, the others come from the assets.
 */
#include "app/common/icons.hpp"

#include <array>

#include "assets/assets.hpp"
#include "ui/html.hpp"

namespace app::common::icons {

namespace {

// Adjacent literals join into one outline; only the commas part the three. With a comma lost, two
// outlines would merge and the last element would be empty, and it would still compile.
constexpr std::array<std::string_view, 3> kDoorOpen = {
    "m 10.134072,0.18147955 a 0.5,0.5 0 0 1 0.172,0.378 V 1.0594796 h 0.5 a 1.5,1.5 0 0 1 1.5,1.5 V 15.05948 h 1.5 "
    "a 0.5,0.5 0 0 1 0,1 H 0.80607187 a 0.5,0.5 0 0 1 0,-1 H 2.3060719 V 1.5594796 a 0.5,0.5 0 0 1 0.43,-0.495 "
    "l 7,-1.00000005 a 0.5,0.5 0 0 1 0.3980001,0.117 m 0.672,1.87800005 h -0.5 V 15.05948 h 1 V 2.5594796 "
    "a 0.5,0.5 0 0 0 -0.5,-0.5 m -7.5000001,-0.066 V 15.05948 h 6 V 1.1364796 Z",
    "M 8.5,10 C 8.224,10 8,9.552 8,9 8,8.448 8.224,8 8.5,8 8.776,8 9,8.448 9,9 9,9.552 8.776,10 8.5,10",
    "m 10.635688,9.0500143 a 0.17295324,0.22498997 0 0 1 0.172953,-0.2249901 h 4.079276 L 13.79935,7.4093873 "
    "a 0.17317174,0.22527421 0 0 1 0.244901,-0.3185856 l 1.383626,1.7999195 a 0.17295324,0.22498997 0 0 1 "
    "0,0.3185857 L 14.044251,11.009228 A 0.17317185,0.22527437 0 0 1 13.79935,10.690641 L 14.887917,9.275004 "
    "H 10.808641 A 0.17295324,0.22498997 0 0 1 10.635688,9.0500143"};

ui::Node icon(std::string_view css_class, std::span<const std::string_view> outlines) {
    // The box is 16 units over 16 pixels, so outlines are drawn at one unit per pixel. The paths
    // set no fill and inherit this one.
    auto drawing = ui::html::svg()
                       .attr("xmlns", "http://www.w3.org/2000/svg")
                       .attr("width", "16")
                       .attr("height", "16")
                       .attr("fill", "currentColor")
                       .cls(std::string(css_class))
                       .attr("viewBox", "0 0 16 16");
    // Paths paint in list order, a later outline over an earlier one.
    for (const auto outline : outlines)
        drawing.add_child(ui::html::path().attr("d", std::string(outline)));
    return drawing;
}

}  // namespace

ui::Node home_icon() {
    return icon("bi bi-house", assets::house_outline());
}
ui::Node journal_text_icon() {
    return icon("bi bi-journal-text", assets::journal_text_outline());
}
ui::Node gear_icon() {
    return icon("bi bi-gear", assets::gear_outline());
}
ui::Node logout_icon() {
    return icon("bi bi-door-open", kDoorOpen);
}

}  // namespace app::common::icons
