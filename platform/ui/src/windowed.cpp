#include "ui/windowed.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "runtime_impl.hpp"
#include "ui/hooks.hpp"

namespace ui {

namespace {

struct WindowState {
    Viewport viewport = kAssumedViewport;
    RowHeights heights;
    std::optional<double> width;  // the list's width its heights were measured at
    RowWindow shown;
    std::vector<std::string> shown_keys;  // the keys `row` gave the rows of `shown`
    std::uint64_t shown_in = 0;           // the batch that brought `shown` to the page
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

// A place in px, with the fraction a row's measured height may have: a spacer rounded to whole px would move
// the rows after it by the rounding whenever it changes.
std::string px(double value) {
    char text[32];
    const int size = std::snprintf(text, sizeof text, "%.2f", value);
    std::string out(text, static_cast<std::size_t>(size));
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out + "px";
}

Node spacer(const std::string& tag, const char* key, double height) {
    return Node::element(tag).key(key).attr("aria-hidden", "true").style("height: " + px(height) + ";");
}

double sum_of(const RowHeights& heights, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += heights[i];
    return sum;
}

// The row whose span holds `y`, and its top, found from row `from` at `place`; the last row for a `y` past the
// end, the first for one before the start.
std::pair<std::size_t, double> row_at(const RowHeights& heights, std::size_t from, double place, double y) {
    std::size_t row = from;
    if (y >= place) {
        while (row + 1 < heights.count() && place + heights[row] <= y)
            place += heights[row++];
    } else {
        while (row > 0 && place > y)
            place -= heights[--row];
    }
    return {row, place};
}

// The rows of the window, each keyed by its place in the list; `keys` gets the keys `row` gave them.
std::vector<Node> window_rows(const RowWindow& window, const std::function<Node(std::size_t)>& row,
                              std::vector<std::string>& keys) {
    std::vector<Node> rows;
    keys.clear();
    for (std::size_t i = window.first; i < window.end; ++i) {
        Node node = row(i);
        keys.push_back(node.key_value());
        rows.push_back(std::move(node).key(std::to_string(i)));
    }
    return rows;
}

// Whether a row drawn in both windows got another key: the list is another.
bool another_list(const RowWindow& was, const std::vector<std::string>& was_keys, const RowWindow& now,
                  const std::vector<std::string>& now_keys) {
    for (std::size_t i = std::max(was.first, now.first); i < std::min(was.end, now.end); ++i)
        if (was_keys[i - was.first] != now_keys[i - now.first])
            return true;
    return false;
}

// The heights of the drawn rows in a report on `shown`: its children, less the spacers. The first row drawn stays
// where the document has it: the page resizes the spacer before it to keep the first row in view in place when
// rows drawn above that one for the first time are taller or shorter than their estimates (a spacer only rounded
// by the engine is left as it was sent).
void measure(RowHeights& heights, RowWindow& shown, const std::vector<double>& children) {
    const std::size_t before = shown.space_before > 0 ? 1 : 0;
    const std::size_t rows = shown.end - shown.first;
    if (children.size() != before + rows + (shown.space_after > 0 ? 1 : 0))
        return;
    for (std::size_t i = 0; i < rows; ++i)
        heights.measure(shown.first + i, children[before + i]);
    if (before == 1 && std::abs(children.front() - shown.space_before) > 0.5)
        shown.space_before = children.front();
}

}  // namespace

double RowHeights::operator[](std::size_t row) const {
    const float height = heights_[row];
    return height > 0 ? height : estimate();
}

double RowHeights::estimate() const {
    return measured_ > 0 ? measured_sum_ / static_cast<double>(measured_) : kAssumedRowHeight;
}

void RowHeights::measure(std::size_t row, double height) {
    if (row >= heights_.size() || !(height > 0))
        return;
    float& kept = heights_[row];
    if (kept > 0) {
        measured_sum_ -= kept;
        --measured_;
    }
    kept = static_cast<float>(height);
    measured_sum_ += kept;
    ++measured_;
}

void RowHeights::forget() {
    std::fill(heights_.begin(), heights_.end(), 0.0F);
    measured_sum_ = 0;
    measured_ = 0;
}

std::optional<ViewportReport> parse_viewport(std::string_view value) {
    ViewportReport report;
    Viewport& viewport = report.place;
    if (!read_number(value, viewport.top) || !read_number(value, viewport.height) ||
        !read_number(value, viewport.extent) || viewport.height < 0 || viewport.extent < 0)
        return std::nullopt;
    if (value.empty())
        return report;
    std::uint64_t batch = 0;
    if (value.front() != ' ')
        return std::nullopt;
    const auto [end, error] = std::from_chars(value.data() + 1, value.data() + value.size(), batch);
    if (error != std::errc())
        return std::nullopt;
    report.batch = batch;
    value.remove_prefix(static_cast<std::size_t>(end - value.data()));
    if (value.empty())
        return report;
    double width = 0;
    if (value.front() != ' ' || !read_number(value, width) || width < 0)
        return std::nullopt;
    report.width = width;
    while (!value.empty()) {
        double height = 0;
        if (value.front() != ' ' || !read_number(value, height) || height < 0)
            return std::nullopt;
        report.children.push_back(height);
    }
    return report;
}

RowWindow row_window(const RowHeights& heights, const RowWindow& shown, const Viewport& viewport, std::size_t margin) {
    const std::size_t count = heights.count();
    if (count == 0)
        return {};
    // Places are counted from the first row the document holds; a window of another, longer list counts from
    // the top.
    const bool placed = shown.first < count;
    const std::size_t from = placed ? shown.first : 0;
    const double place = placed ? shown.space_before : 0;
    // A viewport past the list's end (the list got shorter) takes the last screen of it.
    const double past_end = std::max(0.0, viewport.top + viewport.height - (place + sum_of(heights, from, count)));
    const double top = std::max(0.0, viewport.top - past_end);
    const double bottom = std::max(top, viewport.top + viewport.height - past_end);
    const auto [visible_first, first_place] = row_at(heights, from, place, top);
    const auto [last, last_place] = row_at(heights, visible_first, first_place, bottom);
    const std::size_t visible_end = last_place < bottom ? last + 1 : last;
    const std::size_t span = visible_end - visible_first + 2 * margin;
    std::size_t first = visible_first > margin ? visible_first - margin : 0;
    const std::size_t end = std::min(count, visible_end + margin);
    if (end < first + span)  // near the end, or past it: the last rows
        first = std::min(first, end > span ? end - span : 0);
    double before = first_place - sum_of(heights, first, visible_first);
    if (first == 0)
        before = 0;
    else if (before < 0)  // the estimates above do not fit
        before = sum_of(heights, 0, first);
    return {first, end, before, sum_of(heights, end, count)};
}

Node windowed(Node body, std::size_t count, const std::function<Node(std::size_t)>& row,
              const std::string& spacer_tag) {
    const auto state = use_hook([] { return std::make_shared<WindowState>(); });
    const auto moved = use_signal(std::uint64_t{0});
    moved.get();

    WindowState& s = *state;
    if (count != s.heights.count()) {
        s.heights = RowHeights(count);
        s.shown = {};
        s.shown_keys.clear();
    }
    RowWindow window = row_window(s.heights, s.shown, s.viewport);
    std::vector<std::string> keys;
    // A row is keyed by its place in the list: a new search shows its rows in the elements of the rows it
    // replaces, which costs the page new texts instead of new elements to style and lay out.
    auto rows = window_rows(window, row, keys);
    if (another_list(s.shown, s.shown_keys, window, keys)) {
        s.heights.forget();
        const RowWindow fresh = row_window(s.heights, {}, s.viewport);
        if (fresh != window) {
            window = fresh;
            rows = window_rows(window, row, keys);
        }
    }
    if (window != s.shown)
        s.shown_in = detail::current_runtime().batch_number();
    s.shown = window;
    s.shown_keys = std::move(keys);

    // The body takes the focus a click on a row gives, so the keys that scroll keep working once that row is
    // dropped from the document.
    body.attr("tabindex", "-1").style("outline: none; overflow-anchor: none;");
    if (window.space_before > 0)
        body.add_child(spacer(spacer_tag, " spacer before", window.space_before));
    for (auto& node : rows)
        body.add_child(std::move(node));
    if (window.space_after > 0)
        body.add_child(spacer(spacer_tag, " spacer after", window.space_after));

    body.on_viewport([state, moved](const Event& event) {
        const auto reported = parse_viewport(event.value);
        if (!reported)
            return;
        WindowState& kept = *state;
        // Measured before the window in use reached the page, the children are other rows.
        if (!reported->batch || *reported->batch >= kept.shown_in) {
            if (reported->width && kept.width && *reported->width != *kept.width)
                kept.heights.forget();
            if (reported->width)
                kept.width = reported->width;
            measure(kept.heights, kept.shown, reported->children);
        }
        kept.viewport = reported->place;
        if (row_window(kept.heights, kept.shown, kept.viewport) != kept.shown)
            moved.update([](std::uint64_t& n) { ++n; });
    });
    return body;
}

}  // namespace ui
