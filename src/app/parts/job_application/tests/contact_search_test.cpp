/*
 * Checks how contacts become the options of a picker, and which option shows for a stored id, with
 * "None" standing in for an id not among them.
 */
#include "app/parts/job_application/contact_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::parts::job_application {
namespace {

// Bob has no company, so his option's text keeps the bare separator: "Bob - ".
const std::vector<Contact> kContacts = {
    {"c1", "u1", "Ann", "Zeta Labs", "", "", ""},
    {"c2", "u1", "Bob", "", "", "", ""},
};

TEST(ContactChoices, blank_first_then_name_and_company) {
    const auto choices = contact_choices(kContacts);
    std::vector<std::string> shown;
    for (const ui::Choice& choice : choices.choices())
        shown.push_back(choice.value + "=" + choice.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"None=", "c1=Ann - Zeta Labs", "c2=Bob - "}));
}

TEST(ContactChoices, a_picker_shows_its_stored_contact_while_listed_else_the_blank_one) {
    const auto choices = contact_choices(kContacts);
    // Stored id, then the value shown: "" and "gone" match no option's value, so both fall back to
    // "None".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"c2", "c2"}, {"None", "None"}, {"", "None"}, {"gone", "None"}};
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(shown_choice(choices, stored), shown) << stored;
    EXPECT_EQ(shown_choice(contact_choices({}), "c2"), "None") << "before the contacts are read";
}

}  // namespace
}  // namespace app::parts::job_application
