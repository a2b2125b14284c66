// The windowed list: which rows the document holds for a reported viewport, the spacers standing for the rest,
// each drawn row's height kept as measured and only the others estimated, rows keeping their places as the window
// moves, a shorter list clamping the window, and another list reusing the rows' elements.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/testing/dom.hpp"
#include "ui/testing/page_harness.hpp"
#include "ui/windowed.hpp"

using namespace ui::html;

namespace {

// A list whose length is typed into #count, as a search would narrow it.
ui::Node NumberList() {
    const auto count = ui::use_signal(std::size_t{1000});
    return div()(
        input().id("count").on_input([count](const ui::Event& e) { count.set(std::stoul(e.value)); }),
        table()(ui::windowed(
            tbody().id("rows"), count.get(),
            [](std::size_t i) { return tr().key(std::to_string(i))(td()("row " + std::to_string(i))); }, "tr")));
}

// The numbers from the one typed into #from, each row keyed by its number, as a page keys a record by its id.
ui::Node NumbersFrom() {
    const auto from = ui::use_signal(std::size_t{0});
    return table()(input().id("from").on_input([from](const ui::Event& e) { from.set(std::stoul(e.value)); }),
                   ui::windowed(
                       tbody().id("rows"), 1000,
                       [&](std::size_t i) {
                           const auto number = std::to_string(from.get() + i);
                           return tr().key(number)(td()("row " + number));
                       },
                       "tr"));
}

// The DOM ids of the list's row elements, in document order.
std::vector<std::uint32_t> row_elements(const ui::testing::PageHarness& page) {
    std::vector<std::uint32_t> out;
    for (const auto* tr : page.element("rows").children)
        if (tr->tag == "tr" && !tr->children.empty())
            out.push_back(tr->id);
    return out;
}

// The rows' texts and the spacers' styles, in document order.
std::vector<std::string> shown(const ui::testing::PageHarness& page) {
    std::vector<std::string> out;
    for (const auto* tr : page.element("rows").children) {
        if (tr->tag != "tr")
            continue;
        out.push_back(tr->children.empty() ? ui::testing::attribute_of(*tr, "style")
                                           : tr->children.front()->children.front()->text);
    }
    return out;
}

// `count` rows, each measured at `px`.
ui::RowHeights uniform(std::size_t count, double px) {
    ui::RowHeights heights(count);
    for (std::size_t i = 0; i < count; ++i)
        heights.measure(i, px);
    return heights;
}

// The window of `count` rows of `px` each for `viewport`, placed from the top.
ui::RowWindow window_of(std::size_t count, double px, const ui::Viewport& viewport) {
    return ui::row_window(uniform(count, px), {}, viewport);
}

// The window of the 1000-row lists before the page reports its viewport.
ui::RowWindow assumed_window() {
    return ui::row_window(ui::RowHeights(1000), {}, ui::kAssumedViewport);
}

// A report on `window` at `top`: the rows of it at `px(i)` each, the spacers at their heights.
std::string report(const ui::RowWindow& window, double top, std::uint64_t batch,
                   const std::function<double(std::size_t)>& px, int width = 900) {
    double extent = window.space_before + window.space_after;
    std::string children;
    if (window.space_before > 0)
        children += " " + std::to_string(window.space_before);
    for (std::size_t i = window.first; i < window.end; ++i) {
        extent += px(i);
        children += " " + std::to_string(px(i));
    }
    if (window.space_after > 0)
        children += " " + std::to_string(window.space_after);
    return std::to_string(top) + " 600 " + std::to_string(extent) + " " + std::to_string(batch) + " " +
           std::to_string(width) + children;
}

// The page's report from the list's top with the assumed window's rows measured at `px` each. Returns the window
// the list then holds.
ui::RowWindow measure_rows(ui::testing::PageHarness& page, double px) {
    page.fire("rows", "viewport",
              report(assumed_window(), 0, page.page().batches().size(), [px](std::size_t) { return px; }));
    return window_of(1000, px, {0, 600, 0});
}

std::vector<std::string> expected(std::size_t first, std::size_t end, long before, long after) {
    std::vector<std::string> out;
    if (before > 0)
        out.push_back("height: " + std::to_string(before) + "px;");
    for (std::size_t i = first; i < end; ++i)
        out.push_back("row " + std::to_string(i));
    if (after > 0)
        out.push_back("height: " + std::to_string(after) + "px;");
    return out;
}

TEST(RowWindow, CoversTheViewportAndAMarginClampedToTheList) {
    struct Case {
        const char* name;
        std::size_t count;
        ui::Viewport viewport;
        ui::RowWindow window;
    };
    const Case cases[] = {
        {"empty list", 0, {0, 400, 0}, {0, 0, 0, 0}},
        {"top", 1000, {0, 400, 0}, {0, 12, 0, 988 * 40}},
        {"list starts below the viewport's top", 1000, {-200, 400, 0}, {0, 7, 0, 993 * 40}},
        {"list below the viewport", 1000, {-800, 400, 0}, {0, 2, 0, 998 * 40}},
        {"middle", 1000, {4000, 400, 0}, {98, 112, 98 * 40, 888 * 40}},
        {"part rows at both edges", 1000, {4020, 400, 0}, {98, 113, 98 * 40, 887 * 40}},
        {"end: as many rows as elsewhere", 1000, {39600, 400, 0}, {986, 1000, 986 * 40, 0}},
        {"past the end of a list grown shorter", 100, {39600, 400, 0}, {86, 100, 86 * 40, 0}},
        {"list shorter than the viewport", 5, {0, 400, 0}, {0, 5, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::row_window(uniform(c.count, 40), {}, c.viewport, 2), c.window);
    }
}

TEST(RowWindow, ParsesTheReportAndRefusesAnythingElse) {
    EXPECT_EQ(ui::parse_viewport("-12 800 4100 7"), (ui::ViewportReport{{-12, 800, 4100}, 7, std::nullopt, {}}));
    EXPECT_EQ(ui::parse_viewport("-12 800 4100"),
              (ui::ViewportReport{{-12, 800, 4100}, std::nullopt, std::nullopt, {}}));
    EXPECT_EQ(ui::parse_viewport("12.5 800 0"), (ui::ViewportReport{{12.5, 800, 0}, std::nullopt, std::nullopt, {}}));
    EXPECT_EQ(ui::parse_viewport("-12 800 4100 7 1100.5"), (ui::ViewportReport{{-12, 800, 4100}, 7, 1100.5, {}}));
    EXPECT_EQ(ui::parse_viewport("-12 800 4100 7 1100 2000 41.25 250"),
              (ui::ViewportReport{{-12, 800, 4100}, 7, 1100, {2000, 41.25, 250}}));
    for (const char* bad : {"", "1 2", "1 2 3 4.5", "1 2 3 -4", "1 2 3 ", "a 2 3", "1 -2 3", "1 2 -3", "1 2 3x",
                            "nan 2 3", "1 2 3 4 -5", "1 2 3 4 5 -6", "1 2 3 4 5 6x", "1 2 3 4 5 6 "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ui::parse_viewport(bad));
    }
}

TEST(Windowed, HoldsTheRowsOnScreenWithSpacersForTheRest) {
    ui::testing::PageHarness page(NumberList);
    page.connect();
    // Before the page reports: an assumed viewport at the list's top.
    const auto first = assumed_window();
    EXPECT_EQ(first.first, 0U);
    EXPECT_EQ(shown(page), expected(0, first.end, 0, std::lround(first.space_after)));

    // The page measures the rows: 30 px each.
    const auto measured = measure_rows(page, 30);
    EXPECT_EQ(shown(page), expected(0, measured.end, 0, std::lround(measured.space_after)));

    // Scrolled to the middle, then to the end: the last row is in the document.
    page.fire("rows", "viewport", "15000 600 30000");
    EXPECT_EQ(shown(page), expected(500 - ui::kWindowMargin, 520 + ui::kWindowMargin,
                                    (500 - static_cast<long>(ui::kWindowMargin)) * 30,
                                    (480 - static_cast<long>(ui::kWindowMargin)) * 30));
    page.fire("rows", "viewport", "29400 600 30000");
    const auto end = window_of(1000, 30, {29400, 600, 0});
    EXPECT_EQ(end.end, 1000U);
    EXPECT_EQ(shown(page), expected(end.first, 1000, std::lround(end.space_before), 0));
}

TEST(Windowed, AShorterListClampsTheWindowToItsLastRows) {
    ui::testing::PageHarness page(NumberList);
    page.connect();
    page.fire("rows", "viewport", "29400 600 41000");  // scrolled to the end, rows not yet measured
    page.input("count", "100");
    const auto clamped = ui::row_window(ui::RowHeights(100), {}, {29400, 600, 0});
    EXPECT_EQ(clamped.end, 100U);
    EXPECT_EQ(shown(page), expected(clamped.first, 100, std::lround(clamped.space_before), 0));

    // The browser clamps its scroll to the shorter page; at the top again, a list that fits has no spacer.
    page.input("count", "3");
    page.fire("rows", "viewport", "0 600 123");
    EXPECT_EQ(shown(page), expected(0, 3, 0, 0));
}

TEST(Windowed, ShowsAnotherListInTheElementsOfTheRowsItReplaces) {
    ui::testing::PageHarness page(NumbersFrom);
    page.connect();
    const auto elements = row_elements(page);
    const auto window = assumed_window();
    page.input("from", "5000");
    // Row i of the new list, whatever its own key, takes over the elements of row i: only texts change.
    EXPECT_EQ(row_elements(page), elements);
    EXPECT_EQ(shown(page).at(1), "row 5001");
    EXPECT_EQ(page.page().batches().back().find("[\"n\","), std::string::npos);
    EXPECT_EQ(elements.size(), window.end);
}

TEST(Windowed, MeasuresNoRowsInAReportMadeBeforeItsWindowArrived) {
    ui::testing::PageHarness page(NumberList);
    page.connect();
    const auto at30 = measure_rows(page, 30);
    ASSERT_EQ(shown(page), expected(0, at30.end, 0, std::lround(at30.space_after)));

    // A search leaves 900 rows; the page, still showing the 1000, reports their rows at 150 px, then the batch of
    // the 900 arrives. Taken for the 900, those heights would be theirs.
    const auto before_search = page.page().batches().size();
    page.input("count", "900");
    const auto fresh = ui::row_window(ui::RowHeights(900), {}, {0, 600, 0});
    page.fire("rows", "viewport", report(at30, 0, before_search, [](std::size_t) { return 150.0; }));
    EXPECT_EQ(shown(page), expected(0, fresh.end, 0, std::lround(fresh.space_after)));

    // The report made after the batch measures the 900 as they are.
    page.fire("rows", "viewport", report(fresh, 0, page.page().batches().size(), [](std::size_t) { return 40.0; }));
    const auto at40 = window_of(900, 40, {0, 600, 0});
    EXPECT_EQ(shown(page), expected(0, at40.end, 0, std::lround(at40.space_after)));
}

TEST(RowWindow, KeepsThePlacesTheDocumentGaveTheRows) {
    // Rows 0-99 drawn at 30 px, 100-199 at 90; the others never drawn, estimated at the mean, 60.
    ui::RowHeights heights(1000);
    for (std::size_t i = 0; i < 200; ++i)
        heights.measure(i, i < 100 ? 30 : 90);
    ASSERT_EQ(heights.estimate(), 60);
    struct Case {
        const char* name;
        ui::RowWindow shown;
        double top;
        std::size_t first;
        double space_before;
    };
    const Case cases[] = {
        {"down, over rows drawn", {100, 130, 3000, 0}, 3900, 105, 3450},
        {"down, the spacer before a little off the sum", {100, 130, 3100, 0}, 4000, 105, 3550},
        {"up, over rows never drawn", {500, 530, 25000, 0}, 24400, 485, 24100},
        {"far down: a jump counts through the rows between",
         {100, 130, 3000, 0},
         3000 + 100 * 90 + 10 * 60,
         205,
         3000 + 100 * 90 + 5 * 60},
        {"up to the first row, which is at 0", {20, 50, 700, 0}, 0, 0, 0},
        {"estimates that do not fit above: places from the top", {20, 50, 100, 0}, 0, 11, 11 * 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = ui::row_window(heights, c.shown, {c.top, 600, 0}, 5);
        EXPECT_EQ(window.first, c.first);
        EXPECT_DOUBLE_EQ(window.space_before, c.space_before);
    }
}

TEST(Windowed, KeepsTheHeightEachRowWasDrawnAtAndEstimatesTheOthers) {
    ui::testing::PageHarness page(NumberList);
    page.connect();
    // Rows of 30, 40 and 50 px in turn.
    const auto px = [](std::size_t i) { return 30.0 + 10.0 * static_cast<double>(i % 3); };
    const auto drawn = assumed_window().end;
    page.fire("rows", "viewport", report(assumed_window(), 0, page.page().batches().size(), px));
    ui::RowHeights heights(1000);
    double sum = 0;
    for (std::size_t i = 0; i < drawn; ++i) {
        heights.measure(i, px(i));
        sum += px(i);
    }
    const double mean = sum / static_cast<double>(drawn);
    const auto top = ui::row_window(heights, {}, {0, 600, 0});
    EXPECT_EQ(shown(page).back(), "height: " + std::to_string(std::lround(mean * double(1000 - top.end))) + "px;");

    // Far down: the spacer before stands for the rows drawn at their heights, the others at the mean.
    page.fire("rows", "viewport", report(top, 20000, page.page().batches().size(), px));
    const auto far = ui::row_window(heights, top, {20000, 600, 0});
    ASSERT_GT(far.first, drawn);
    EXPECT_EQ(shown(page).front(),
              "height: " + std::to_string(std::lround(sum + mean * double(far.first - drawn))) + "px;");
    page.fire("rows", "viewport", report(far, 0, page.page().batches().size(), px));
    EXPECT_EQ(shown(page).front(), "row 0");

    // Another width: the rows drawn are measured again, the others estimated afresh.
    page.fire("rows", "viewport",
              report(
                  top, 0, page.page().batches().size(), [](std::size_t) { return 90.0; }, 600));
    const auto wider = window_of(1000, 90, {0, 600, 0});
    EXPECT_EQ(shown(page), expected(0, wider.end, 0, std::lround(wider.space_after)));
}

TEST(Windowed, KeepsTheFirstRowWhereTheDocumentPutIt) {
    const auto at40 = [](std::size_t) { return 40.0; };
    const auto top = window_of(1000, 40, {0, 600, 0});
    const auto far = ui::row_window(uniform(1000, 40), top, {20000, 600, 0});
    const auto up = ui::row_window(uniform(1000, 40), far, {20000 - 420, 600, 0});
    ASSERT_GT(up.first, 0U);
    ASSERT_LT(up.first, far.first);
    struct Case {
        const char* name;
        double spacer;           // the spacer before the far window, as the page has it
        double expected_before;  // the spacer before the window ten and a half rows up
    };
    const Case cases[] = {
        // The page shrank it by 100 px to keep the first row in view in place, rows drawn above it being taller.
        {"resized by the page", far.space_before - 100, up.space_before - 100},
        {"only rounded by the engine", far.space_before - 0.3, up.space_before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::testing::PageHarness page(NumberList);
        page.connect();
        measure_rows(page, 40);
        page.fire("rows", "viewport", report(top, 20000, page.page().batches().size(), at40));
        ui::RowWindow in_page = far;
        in_page.space_before = c.spacer;
        // Ten and a half rows up: the same rows in view, which the page has `shift` px higher in the list.
        const double shift = far.space_before - c.spacer;
        page.fire("rows", "viewport", report(in_page, 20000 - 420 - shift, page.page().batches().size(), at40));
        EXPECT_EQ(shown(page).front(), "height: " + std::to_string(std::lround(c.expected_before)) + "px;");
    }
}

TEST(Windowed, EstimatesAnotherListAfresh) {
    ui::testing::PageHarness page(NumbersFrom);
    page.connect();
    page.fire("rows", "viewport",
              report(assumed_window(), 0, page.page().batches().size(), [](std::size_t) { return 90.0; }));
    // The rows keyed by other numbers are another list: the 90 px of the last are not theirs.
    page.input("from", "5000");
    const auto fresh = ui::row_window(ui::RowHeights(1000), {}, {0, 600, 0});
    EXPECT_EQ(shown(page).back(), "height: " + std::to_string(std::lround(fresh.space_after)) + "px;");
}

}  // namespace
