#include "app/parts/job_application/contact_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/html.hpp"
#include "ui/testing/page_harness.hpp"

namespace app::parts::job_application {
namespace {

using ui::testing::attribute_of;
using ui::testing::DomNode;
using ui::testing::text_of;

const std::vector<Contact> kContacts = {
    {"c1", "u1", "Ann", "Zeta Labs", "", "", ""},
    {"c2", "u1", "Bob", "", "", "", ""},
};

struct PickerProps {
    std::string selected;
    bool operator==(const PickerProps&) const = default;
};

ui::Node picker(const PickerProps& props) {
    return ui::html::select()(contact_options(kContacts, props.selected));
}

ui::Node pickers() {
    return ui::html::div()(ui::component(picker, PickerProps{"c2"}), ui::component(picker, PickerProps{"None"}),
                           ui::component(picker, PickerProps{"gone"}));
}

TEST(ContactOptions, blank_first_then_name_and_company_with_the_picked_one_chosen) {
    ui::testing::PageHarness page(pickers);
    page.connect();
    const auto selects = page.all(ui::testing::by_tag("select"));
    ASSERT_EQ(selects.size(), 3U);
    const std::vector<std::string> chosen_per_select = {"c2", "None", "None"};
    for (std::size_t i = 0; i < selects.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> shown;
        std::string chosen;
        for (const DomNode* option : selects[i]->children) {
            if (option->tag != "option")
                continue;
            shown.push_back(attribute_of(*option, "value") + "=" + text_of(*option));
            if (ui::testing::property_of(*option, "selected") == "true")
                chosen += attribute_of(*option, "value");
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"None=", "c1=Ann - Zeta Labs", "c2=Bob - "}));
        EXPECT_EQ(chosen, chosen_per_select[i]);
    }
}

}  // namespace
}  // namespace app::parts::job_application
