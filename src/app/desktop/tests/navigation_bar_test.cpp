// The navigation bar around the routes: its side menu, with the links the route table gives, and where they go.
#include "app/desktop/app_root.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/shared/ui_state.hpp"
#include "app_databases.hpp"
#include "ui/testing/page_harness.hpp"

namespace app::desktop {
namespace {

// The layout's side menu as HTML, the icons' drawings left out.
std::string side_menu_without_icons(const std::string& body) {
    // The cut runs from the sidebar's opening tag to the content div, so the content has to follow
    // the sidebar. Without a sidebar, start is npos and substr throws std::out_of_range, which
    // fails the test.
    const auto start = body.find("<div class=\"sidebar");
    std::string menu = body.substr(start, body.find("<div class=\"content\">") - start);
    // The + 6 takes in the closing svg tag, which is 6 characters long. The search resumes at the
    // same position, because the text after the erased icon has moved there.
    for (auto svg = menu.find("<svg"); svg != std::string::npos; svg = menu.find("<svg", svg))
        menu.erase(svg, menu.find("</svg>", svg) + 6 - svg);
    return menu;
}

class NavigationBar : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::local_app_data();
        app::common::shared::UIState user;
        user.user_id = "u1";
        // The user has to be a root context before the page connects, since common_section
        // consumes UIState when it renders.
        page.runtime().provide_root_context(user);
        page.connect();
    }

    // The links of a submenu, in document order.
    std::vector<const ui::testing::DomNode*> links_of(const std::string& submenu) const {
        return ui::testing::all_within(page.element(submenu), ui::testing::by_tag("a"));
    }

    ui::testing::PageHarness page{App};
};

TEST_F(NavigationBar, side_menu_holds_the_four_items_and_the_submenu_links) {
    // An exact match, so it also pins the order of the links, which is that of kRouteViews, and
    // that both submenus start hidden. Routes without a NavEntry, such as the edit pages, must not
    // appear.
    EXPECT_EQ(side_menu_without_icons(page.body_html()),
              "<div class=\"sidebar d-flex flex-column align-items-center py-3\">"
              "<div class=\"nav-link\" data-menu=\"home\"><i class=\"bi\"></i><br></br>Home</div>"
              "<div class=\"nav-link\" data-menu=\"jobs\"><i class=\"bi\"></i><br></br>Jobs"
              "<div class=\"submenu\" id=\"submenu-jobs\" style=\"display: none\">"
              "<a>Job List</a><a>Add Job</a><a>Interviews</a><a>Contact List</a><a>Add Contact</a></div></div>"
              "<div class=\"nav-link\" data-menu=\"settings\"><i class=\"bi\"></i><br></br>Settings"
              "<div class=\"submenu\" id=\"submenu-settings\" style=\"display: none\">"
              "<a id=\"open-settings\">Theme Settings</a></div></div>"
              "<div class=\"nav-link\" data-menu=\"logout\"><i class=\"bi\"></i><br></br>Logout</div>"
              "</div>");
}

TEST_F(NavigationBar, each_link_opens_its_route) {
    struct Case {
        std::string submenu;
        std::size_t link;
        std::string title;
    };
    // The number is the link's zero-based place in its submenu: 2 in submenu-jobs is the link
    // "Interviews", whose page is titled "🗣️ Interview List". A new entry in the middle of the
    // table shifts the numbers after it.
    const Case cases[] = {
        {"submenu-jobs", 0, "🗃️ Job List"},       {"submenu-jobs", 1, "📥 Add Job"},
        {"submenu-jobs", 2, "🗣️ Interview List"}, {"submenu-jobs", 3, "📇 Contact List"},
        {"submenu-jobs", 4, "📇 Add Contact"},          {"submenu-settings", 0, "🖌️ Theme Settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Looked up again for each case, because the previous click changed the page and these are
        // pointers to its nodes.
        const auto links = links_of(c.submenu);
        // Stops the test before an index past the end is used below.
        ASSERT_LT(c.link, links.size());
        page.click(*links[c.link]);
        EXPECT_EQ(page.text("header-title"), c.title);
    }
    page.click(page.first(ui::testing::by_attribute("data-menu", "home")));
    EXPECT_EQ(page.text("header-title"), "⌂ Home");
}

}  // namespace
}  // namespace app::desktop
