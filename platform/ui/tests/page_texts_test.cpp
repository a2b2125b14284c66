// Stored texts may hold bytes that are not UTF-8 (another tool, a damaged file). Whatever reaches the page, as text,
// attribute, title or eval, is UTF-8 with U+FFFD where a browser's decoder puts it, and the batches after it apply.
#include <gtest/gtest.h>

#include <string>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/js.hpp"
#include "ui/testing/page_harness.hpp"

namespace {

using namespace ui::html;

std::string stored;

ui::Task<> show_in_page() {
    (void)co_await ui::call_js("app.show", stored);
}

ui::Node stored_text_page() {
    ui::use_hook([] {
        ui::spawn(show_in_page());
        return true;
    });
    auto later = ui::use_signal(std::string());
    return fragment(ui::doc::title(stored), div().id("row").attr("title", stored)(stored),
                    button().id("next").on_click([later](const ui::Event&) { later.set("next batch"); })(),
                    span().id("later")(later.get()));
}

TEST(PageTexts, bytes_that_are_not_utf8_reach_the_page_as_a_browser_decodes_them) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"bytes that start nothing", "Bad \xFF\xFE bytes", "Bad " + r + r + " bytes"},
        {"an encoded surrogate", "Acme \xED\xA0\x80", "Acme " + r + r + r},
        {"an over-long form", "a\xC0\xAFz", "a" + r + r + "z"},
        {"a sequence cut at the end", "Acme \xE2\x82", "Acme " + r},
        {"line and paragraph separators", "a\xE2\x80\xA8z\xE2\x80\xA9", "a\xE2\x80\xA8z\xE2\x80\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stored = c.bytes;
        ui::testing::PageHarness page(stored_text_page);
        page.connect();
        page.settle();
        EXPECT_EQ(page.text("row"), c.shown);
        EXPECT_EQ(attribute_of(page.element("row"), "title"), c.shown);
        EXPECT_EQ(page.page().head_html(), "<title>" + c.shown + "</title>");
        EXPECT_EQ(page.scripts(), std::vector<std::string>{"app.show(\"" + c.shown + "\")"});
        page.click("next");
        EXPECT_EQ(page.text("later"), "next batch");
    }
}

}  // namespace
