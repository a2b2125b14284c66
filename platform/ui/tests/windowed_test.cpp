// The windowed list: which rows the document holds for a reported viewport, the spacers standing for the rest,
// the row height measured from the rows shown, a shorter list clamping the window, and another list reusing the
// rows' elements.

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

// The window of the 1000-row lists before the page reports its viewport.
ui::RowWindow assumed_window() {
    return ui::row_window(1000, ui::kAssumedRowHeight, ui::kAssumedViewport);
}

// The page's report from the list's top with the assumed window's rows measured at `px` each, the spacers included
// in the list's height. Returns the window the list then holds.
ui::RowWindow measure_rows(ui::testing::PageHarness& page, double px) {
    const auto assumed = assumed_window();
    page.fire(
        "rows", "viewport",
        "0 600 " + std::to_string(static_cast<long>(assumed.space_after + px * static_cast<double>(assumed.end))));
    return ui::row_window(1000, px, {0, 600, 0});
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
        EXPECT_EQ(ui::row_window(c.count, 40, c.viewport, 2), c.window);
    }
}

TEST(RowWindow, ParsesTheReportAndRefusesAnythingElse) {
    EXPECT_EQ(ui::parse_viewport("-12 800 4100 7"), (ui::ViewportReport{{-12, 800, 4100}, 7}));
    EXPECT_EQ(ui::parse_viewport("-12 800 4100"), (ui::ViewportReport{{-12, 800, 4100}, std::nullopt}));
    EXPECT_EQ(ui::parse_viewport("12.5 800 0"), (ui::ViewportReport{{12.5, 800, 0}, std::nullopt}));
    for (const char* bad : {"", "1 2", "1 2 3 4.5", "1 2 3 -4", "1 2 3 4 5", "1 2 3 ", "a 2 3", "1 -2 3", "1 2 -3",
                            "1 2 3x", "nan 2 3"}) {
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
    const auto end = ui::row_window(1000, 30, {29400, 600, 0});
    EXPECT_EQ(end.end, 1000U);
    EXPECT_EQ(shown(page), expected(end.first, 1000, std::lround(end.space_before), 0));
}

TEST(Windowed, AShorterListClampsTheWindowToItsLastRows) {
    ui::testing::PageHarness page(NumberList);
    page.connect();
    page.fire("rows", "viewport", "29400 600 41000");  // scrolled to the end, rows not yet measured
    page.input("count", "100");
    const auto clamped = ui::row_window(100, ui::kAssumedRowHeight, {29400, 600, 0});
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
    EXPECT_EQ(page.page().batches().back().find("[\"e\","), std::string::npos);
    EXPECT_EQ(elements.size(), window.end);
}

TEST(Windowed, MeasuresNoRowsInAReportMadeBeforeItsWindowArrived) {
    ui::testing::PageHarness page(NumberList);
    page.connect();
    const auto at30 = measure_rows(page, 30);
    ASSERT_EQ(shown(page), expected(0, at30.end, 0, std::lround(at30.space_after)));

    // A search leaves 900 rows; the page, still showing the 1000, reports their height, then the batch of the
    // 900 arrives. Taken for the 900, that height would make each row 150 px.
    const auto before_search = page.page().batches().size();
    page.input("count", "900");
    const double height_of_1000 = at30.space_after + 30 * static_cast<double>(at30.end);
    page.fire("rows", "viewport",
              "0 600 " + std::to_string(static_cast<long>(height_of_1000)) + " " + std::to_string(before_search));
    const auto at30_of_900 = ui::row_window(900, 30, {0, 600, 0});
    EXPECT_EQ(shown(page), expected(0, at30_of_900.end, 0, std::lround(at30_of_900.space_after)));

    // The report made after the batch measures the 900 as they are.
    const double height_of_900 = at30_of_900.space_after + 40 * static_cast<double>(at30_of_900.end);
    page.fire("rows", "viewport",
              "0 600 " + std::to_string(static_cast<long>(height_of_900)) + " " +
                  std::to_string(page.page().batches().size()));
    const auto at40 = ui::row_window(900, 40, {0, 600, 0});
    EXPECT_EQ(shown(page), expected(0, at40.end, 0, std::lround(at40.space_after)));
}

TEST(Windowed, KeepsItsRowHeightWhenRowsDifferSlightly) {
    ui::testing::PageHarness page(NumberList);
    page.connect();
    const auto at30 = measure_rows(page, 30);
    const auto batches = page.page().batches().size();
    // A window whose rows average 32 px: within the tolerance, so the window stands (no render, no batch).
    page.fire("rows", "viewport",
              "0 600 " + std::to_string(static_cast<long>(at30.space_after + 32.0 * static_cast<double>(at30.end))));
    EXPECT_EQ(page.page().batches().size(), batches);
    EXPECT_EQ(shown(page), expected(0, at30.end, 0, std::lround(at30.space_after)));
}

}  // namespace
