#pragma once

// Long lists, windowed: the document holds the rows on screen plus a margin, and a spacer before and after them
// stands for the rows left out, so the scroll height and the scroll bar stay true. The page reports where the
// list stands against the viewport (a viewport event); row heights are assumed equal, the height being measured
// from the rows shown.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/node.hpp"

namespace ui {

// The list element against the viewport.
struct Viewport {
    double top = 0;     // how far the viewport's top is below the list's top (negative: the list starts lower)
    double height = 0;  // the viewport's height
    double extent = 0;  // the list's own height, spacers included
    bool operator==(const Viewport&) const = default;
};
// What a viewport event reports ("TOP VIEWPORT HEIGHT BATCH"): the place, and the newest edit batch the page had
// applied when it measured (without it, the report is taken as current).
struct ViewportReport {
    Viewport place;
    std::optional<std::uint64_t> batch;
    bool operator==(const ViewportReport&) const = default;
};
std::optional<ViewportReport> parse_viewport(std::string_view value);

// The rows [first, end) in the document, and the heights standing for the rows before and after them.
struct RowWindow {
    std::size_t first = 0;
    std::size_t end = 0;
    double space_before = 0;
    double space_after = 0;
    bool operator==(const RowWindow&) const = default;
};

inline constexpr double kAssumedRowHeight = 41;          // until the rows shown are measured
inline constexpr Viewport kAssumedViewport{0, 1080, 0};  // until the page reports
inline constexpr std::size_t kWindowMargin = 15;         // rows kept beyond each edge of the viewport

// The window of `count` rows of `row_height` that covers the viewport plus `margin` rows each way. A viewport
// past the end (the list got shorter) shows the last rows.
RowWindow row_window(std::size_t count, double row_height, const Viewport& viewport,
                     std::size_t margin = kWindowMargin);

// The rows' height as measured by a report on the window last rendered; nullopt when it shows no row.
std::optional<double> measured_row_height(const RowWindow& shown, const Viewport& viewport);

// Renders a windowed list: `body` (e.g. a tbody) gets the rows of the window, `row(i)` rendering row i (keyed by
// i, whatever key it has: row i of another list reuses its elements), between `spacer_tag` elements (e.g. "tr")
// of the left-out rows' height; a spacer of no height is left out, so a list that fits holds only its rows. Call
// it in a component's render, in the same place every time (it uses hooks).
Node windowed(Node body, std::size_t count, const std::function<Node(std::size_t)>& row, const std::string& spacer_tag);

}  // namespace ui
