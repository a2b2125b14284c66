// What the profile pages log: each action, on a user of its own, and the lines it writes, with their levels.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/parts/profile/contact_info.hpp"
#include "app/parts/profile/experience.hpp"
#include "app/parts/profile/links.hpp"
#include "app/parts/profile/tests/profile_page.hpp"
#include "global_log.hpp"
#include "log_line_table.hpp"
#include "seed_sql.hpp"

namespace app::parts::profile {
namespace {

using test_support::ExpectedLine;
using test_support::LogLineCase;
using test_support::run_sql;

constexpr const char* kContactInfo = "zelvora_desktop_free::app::parts::profile::contact_inf::ContactInformation|>|";
constexpr const char* kLinks = "zelvora_desktop_free::app::parts::profile::links::UserWebLinks|>|";
// Stops before the function name, unlike the two above, because the work experience lines come
// from three functions: the cases append job_experience, job_card or job_card_detail.
constexpr const char* kExperience = "zelvora_desktop_free::app::parts::profile::experience::";

// Refuses `what` ("UPDATE", "INSERT", "DELETE") on the table for the user's rows.
void refuse(const std::string& what, const std::string& table, const std::string& user) {
    // In SQLite an INSERT trigger sees only the NEW row and a DELETE trigger only the OLD one; an
    // UPDATE has both, and OLD serves here. For a DELETE the condition starts with OLD.user_id, so
    // the rows of other cases' users in the same database are not refused.
    const std::string row = what == "INSERT" ? "NEW" : "OLD";
    test_support::refuse(ProfilePage::db(), what, table, row + ".user_id = '" + user + "'", user);
}

// Has to run before the page is built, since the ProfilePage constructor already loads the stored
// rows.
void store_link(const std::string& user) {
    run_sql(ProfilePage::db(),
            "INSERT INTO links (user_id, page_id, page_url) VALUES (?, 'github', 'https://github.com/ada');", {user});
}

// The job id is the user id with "-job" added, so user u1 gets u1-job and cases with different
// users do not collide. One case relies on the start month 2024-01.
void store_job(const std::string& user) {
    run_sql(ProfilePage::db(),
            "INSERT INTO job_history (job_id, user_id, job_title, company, city, state, ini_date) VALUES ('" + user +
                "-job', ?, 'Engineer', 'Acme', 'Austin', 'TX', '2024-01');",
            {user});
}

// Settles after the press, so that the write it starts has ended and its error is logged before
// the case's page is destroyed.
void press(ProfilePage& page, const std::string& name) {
    page.press(name);
    page.page.settle();
}

TEST(ProfileLogLines, each_action_writes_the_lines_of_its_page) {
    test_support::global_log_lines();
    // A case has a name, an action that gets the user's id, and the lines expected from it. Where
    // the action only builds a ProfilePage, the constructor does the work: it settles the first
    // load before it returns.
    const LogLineCase cases[] = {
        {"contact information opened by a user without one",
         [](const std::string& user) { ProfilePage page(contact_info::ContactInformationContent, user); },
         {{"V ", kContactInfo, "No contact information"}}},
        {"contact information saved, the database refusing the update",
         [](const std::string& user) {
             // The row must be there first: the refusal is on UPDATE, so it is met only when the
             // save changes a stored row.
             run_sql(ProfilePage::db(),
                     "INSERT INTO contact_info (user_id, first_name, last_names, postal_code, city, state, phone_type, "
                     "phone_number, email) VALUES (?, 'Ada', 'L', '1', 'Paris', 'TX', 'home', '1', 'a@b.c');",
                     {user});
             refuse("UPDATE", "contact_info", user);
             ProfilePage page(contact_info::ContactInformationContent, user);
             page.page.submit("contactForm");
             page.page.settle();
         },
         {{"E ", kContactInfo, "Could not save contact information ", ExpectedLine::kThenMore}}},
        {"web links opened",
         [](const std::string& user) { ProfilePage page(links::UserWebLinksContent, user); },
         {{"V ", "zelvora_desktop_free::dot::orm::website_links::select_website_links|>|",
           "SQL: 'SELECT user_id, page_id, page_url FROM links WHERE user_id = ? AND delete_timestamp IS ? "
           "ORDER BY page_id;' id:{user}"}}},
        {"a web link saved, the database refusing it",
         [](const std::string& user) {
             store_link(user);
             refuse("UPDATE", "links", user);
             ProfilePage page(links::UserWebLinksContent, user);
             // Differs from the URL that store_link wrote, so the save has a changed row to write
             // and meets the refused UPDATE.
             page.change("suteurl", 0, "https://github.com/lovelace");
             press(page, "submit");
         },
         {{"E ", kLinks, "Error saving website link. Error :", ExpectedLine::kThenMore}}},
        {"a web link deleted, the database refusing it",
         [](const std::string& user) {
             store_link(user);
             // Deleting a link is an UPDATE, not a DELETE: the row stays and carries a
             // delete_timestamp, which the page's select filters on. Refusing DELETE here would
             // not make the click fail.
             refuse("UPDATE", "links", user);
             ProfilePage page(links::UserWebLinksContent, user);
             page.page.click(page.named("delete"));
             page.page.settle();
         },
         {{"E ", kLinks, "Error deleting website link. Error :", ExpectedLine::kThenMore}}},
        {"work experience opened by a user without entries",
         [](const std::string& user) { ProfilePage page(experience::JobExperienceContent, user); },
         {{"V ", std::string(kExperience) + "job_experience|>|", "job_experience, No Records in job list"}}},
        {"work experience with one entry opened: its card renders",
         [](const std::string& user) {
             store_job(user);
             ProfilePage page(experience::JobExperienceContent, user);
         },
         {{"V ", std::string(kExperience) + "job_card|>|", "Position: 0."}}},
        {"an entry saved with its end month before its first",
         [](const std::string& user) {
             store_job(user);
             ProfilePage page(experience::JobExperienceContent, user);
             // Earlier than the 2024-01 from store_job, which is enough to make the save fail
             // without a call to refuse. The failure is logged twice, by upsert_job_history and by
             // job_experience.
             page.change("end_date", 0, "2020-01");
             press(page, "submit");
         },
         {{"E ", "zelvora_desktop_free::dot::orm::job_history::upsert_job_history|>|",
           "Could not Insert/Update Job. Error: ", ExpectedLine::kThenMore},
          {"E ", std::string(kExperience) + "job_experience|>|",
           "Could not save Job History entry. Error: ", ExpectedLine::kThenMore}}},
        {"an entry deleted, the database refusing it",
         [](const std::string& user) {
             store_job(user);
             // Job rows are removed by a real DELETE, unlike web links, so that is the statement
             // to refuse.
             refuse("DELETE", "job_history", user);
             ProfilePage page(experience::JobExperienceContent, user);
             page.page.click(page.named("delete"));
             page.page.settle();
         },
         {{"E ", std::string(kExperience) + "job_card_detail|>|",
           "Error deleting job. Error: ", ExpectedLine::kThenMore}}},
    };
    test_support::expect_each_case_logs(cases, test_support::new_profile_user);
}

}  // namespace
}  // namespace app::parts::profile
