#include "ui/windowed.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>

#include "runtime_impl.hpp"
#include "ui/hooks.hpp"

namespace ui {

namespace {

// A remeasured height within this share of the one in use is kept as it is: rows of slightly different heights
// then never make the window swing between two measurements.
constexpr double kRemeasureShare = 0.1;

struct WindowState {
    Viewport viewport = kAssumedViewport;
    double row_height = kAssumedRowHeight;
    bool measured = false;
    std::size_t count = 0;
    RowWindow shown;
    std::uint64_t shown_in = 0;  // the batch that brought `shown` to the page
};

bool read_number(std::string_view& text, double& out) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || !std::isfinite(out))
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

Node spacer(const std::string& tag, const char* key, double height) {
    return Node::element(tag)
        .key(key)
        .attr("aria-hidden", "true")
        .style("height: " + std::to_string(std::llround(height)) + "px;");
}

}  // namespace

std::optional<ViewportReport> parse_viewport(std::string_view value) {
    Viewport viewport;
    if (!read_number(value, viewport.top) || !read_number(value, viewport.height) ||
        !read_number(value, viewport.extent) || viewport.height < 0 || viewport.extent < 0)
        return std::nullopt;
    if (value.empty())
        return ViewportReport{viewport, std::nullopt};
    std::uint64_t batch = 0;
    if (value.front() != ' ')
        return std::nullopt;
    const auto [end, error] = std::from_chars(value.data() + 1, value.data() + value.size(), batch);
    if (error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return ViewportReport{viewport, batch};
}

RowWindow row_window(std::size_t count, double row_height, const Viewport& viewport, std::size_t margin) {
    if (count == 0)
        return {};
    const double height = row_height > 0 ? row_height : kAssumedRowHeight;
    const double top = std::max(0.0, viewport.top);
    const double bottom = std::max(top, viewport.top + viewport.height);
    const auto visible_first = static_cast<std::size_t>(std::floor(top / height));
    const auto visible_end = static_cast<std::size_t>(std::ceil(bottom / height));
    const std::size_t span = visible_end - visible_first + 2 * margin;
    std::size_t first = visible_first > margin ? visible_first - margin : 0;
    std::size_t end = std::min(count, visible_end + margin);
    if (end < first + span)  // near the end, or past it: the last rows
        first = std::min(first, end > span ? end - span : 0);
    return {first, end, static_cast<double>(first) * height, static_cast<double>(count - end) * height};
}

std::optional<double> measured_row_height(const RowWindow& shown, const Viewport& viewport) {
    if (shown.end <= shown.first)
        return std::nullopt;
    const double rows = viewport.extent - shown.space_before - shown.space_after;
    if (rows <= 0)
        return std::nullopt;
    return rows / static_cast<double>(shown.end - shown.first);
}

Node windowed(Node body, std::size_t count, const std::function<Node(std::size_t)>& row,
              const std::string& spacer_tag) {
    const auto state = use_hook([] { return std::make_shared<WindowState>(); });
    const auto moved = use_signal(std::uint64_t{0});
    moved.get();

    const RowWindow shown = row_window(count, state->row_height, state->viewport);
    if (shown != state->shown)
        state->shown_in = detail::current_runtime().batch_number();
    state->count = count;
    state->shown = shown;
    if (shown.space_before > 0)
        body.add_child(spacer(spacer_tag, " spacer before", shown.space_before));
    // A row is keyed by its place in the list: a new search shows its rows in the elements of the rows it
    // replaces, which costs the page new texts instead of new elements to style and lay out.
    for (std::size_t i = shown.first; i < shown.end; ++i)
        body.add_child(row(i).key(std::to_string(i)));
    if (shown.space_after > 0)
        body.add_child(spacer(spacer_tag, " spacer after", shown.space_after));

    body.on_viewport([state, moved](const Event& event) {
        const auto reported = parse_viewport(event.value);
        if (!reported)
            return;
        WindowState& s = *state;
        // Measured before the window in use reached the page, the list's height belongs to other rows.
        const bool current = !reported->batch || *reported->batch >= s.shown_in;
        const auto height = current ? measured_row_height(s.shown, reported->place) : std::nullopt;
        if (height && (!s.measured || std::abs(*height - s.row_height) > s.row_height * kRemeasureShare)) {
            s.row_height = *height;
            s.measured = true;
        }
        s.viewport = reported->place;
        if (row_window(s.count, s.row_height, s.viewport) != s.shown)
            moved.update([](std::uint64_t& n) { ++n; });
    });
    return body;
}

}  // namespace ui
