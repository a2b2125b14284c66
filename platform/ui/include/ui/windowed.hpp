#pragma once

// Long lists, windowed: the document holds the rows on screen plus a margin, and a spacer before and after them
// stands for the rows left out, so the scroll height and the scroll bar stay true. The page reports where the
// list stands against the viewport and how tall its drawn rows are (a viewport event); a row keeps the height it
// was drawn at, and only rows never drawn are estimated, at the mean of those measured. Rows keep the places the
// document gave them: a window that moves keeps the spacer before it in step with the rows it drops or adds, so
// the content moves only where a row is drawn for the first time above it (and the page keeps the first visible
// row in place then, by resizing the spacer before the rows, whose reported height the list takes as their place).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/node.hpp"

namespace ui {

// The list element against the viewport.
struct Viewport {
    double top = 0;     // how far the viewport's top is below the list's top (negative: the list starts lower)
    double height = 0;  // the viewport's height
    double extent = 0;  // the list's own height, spacers included
    bool operator==(const Viewport&) const = default;
};
// What a viewport event reports ("TOP VIEWPORT HEIGHT [BATCH [WIDTH CHILD_HEIGHT...]]"): the place, the newest
// edit batch the page had applied when it measured (without it, the report is taken as current), the list's
// width and the heights of its children (spacers and rows) in document order.
struct ViewportReport {
    Viewport place;
    std::optional<std::uint64_t> batch;
    std::optional<double> width;
    std::vector<double> children;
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

inline constexpr double kAssumedRowHeight = 41;          // until a row is measured
inline constexpr Viewport kAssumedViewport{0, 1080, 0};  // until the page reports
inline constexpr std::size_t kWindowMargin = 15;         // rows kept beyond each edge of the viewport

// The heights of a list's rows: a row drawn keeps the height it was measured at; one never drawn is estimated at
// the mean of the measured ones (kAssumedRowHeight while there is none).
class RowHeights {
public:
    explicit RowHeights(std::size_t count = 0) : heights_(count, 0.0F) {}
    [[nodiscard]] std::size_t count() const { return heights_.size(); }
    [[nodiscard]] double operator[](std::size_t row) const;
    [[nodiscard]] double estimate() const;
    void measure(std::size_t row, double height);
    // Every row estimated again, as when the list's width changed.
    void forget();

private:
    std::vector<float> heights_;  // 0: never measured
    double measured_sum_ = 0;
    std::size_t measured_ = 0;
};

// The window that covers the viewport plus `margin` rows each way. Places come from `shown`, the window the
// document holds (its first row at `space_before`), and the heights between: rows keep their places in the
// document, also those far from it that a jump reaches. The first row's place is 0; where the estimates above a
// window cannot fit before it, the places are taken afresh from the top. A viewport past the end (the list got
// shorter) shows the last rows, as many as elsewhere.
RowWindow row_window(const RowHeights& heights, const RowWindow& shown, const Viewport& viewport,
                     std::size_t margin = kWindowMargin);

// Renders a windowed list: `body` (e.g. a tbody) gets the rows of the window, `row(i)` rendering row i (keyed by
// i, whatever key it has: row i of another list reuses its elements), between `spacer_tag` elements (e.g. "tr")
// of the left-out rows' height; a spacer of no height is left out, so a list that fits holds only its rows. The
// key `row(i)` gives tells a row from another: where a drawn row's key changed, or the count did, the list is
// another, and its heights are estimated afresh. The body can take the focus (tabindex -1), so the keys that
// scroll keep working after a click on a row that is later dropped from the document. Call it in a component's
// render, in the same place every time (it uses hooks).
Node windowed(Node body, std::size_t count, const std::function<Node(std::size_t)>& row, const std::string& spacer_tag);

}  // namespace ui
