/*
 * Runs link_action over a table of current address, target and new-window flag, and compares the
 * action it picks with the expected one.
 */
#include "link_policy.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(LinkPolicy, the_view_keeps_its_page_and_web_links_go_to_the_browser) {
    constexpr std::string_view kPage = "http://127.0.0.1:4321/?t=token";
    struct Case {
        std::string_view current;
        std::string_view target;
        bool new_window;
        LinkAction expected;
    };
    const Case cases[] = {
        {"", kPage, false, LinkAction::Follow},  // the first load
        {kPage, kPage, false, LinkAction::Follow},
        {kPage, "http://127.0.0.1:4321/?t=token#top", false, LinkAction::Follow},
        {kPage, kPage, true, LinkAction::Ignore},
        {kPage, "https://indeed.com", true, LinkAction::OpenInBrowser},
        {kPage, "https://indeed.com", false, LinkAction::OpenInBrowser},
        {kPage, "HTTP://Example.test/x", false, LinkAction::OpenInBrowser},
        {kPage, "http://127.0.0.1:4321/other?t=token", false, LinkAction::Ignore},
        {kPage, "http://127.0.0.1:4322/", true, LinkAction::OpenInBrowser},
        {kPage, "file:///etc/passwd", true, LinkAction::Ignore},
        {kPage, "javascript:alert(1)", false, LinkAction::Ignore},
        {kPage, "mailto:someone@example.test", true, LinkAction::Ignore},
        {kPage, "data:text/html,<p>x</p>", false, LinkAction::Ignore},
        {kPage, "httpx://example.test", false, LinkAction::Ignore},
    };
    for (const Case& c : cases) {
        // A failure in the loop would otherwise name the same source line whichever case it came
        // from.
        SCOPED_TRACE(std::string(c.target) + (c.new_window ? " in a new window" : ""));
        EXPECT_EQ(link_action(c.current, c.target, c.new_window), c.expected);
    }
}

}  // namespace
}  // namespace shell
