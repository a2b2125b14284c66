// What the job, contact and interview pages log: each action, on a user of its own, and the lines it writes, with
// their levels.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_databases.hpp"
#include "global_log.hpp"
#include "log_line_table.hpp"
#include "qm_common/record_id.hpp"
#include "routed_page.hpp"
#include "seed_sql.hpp"

namespace app::parts::job_application {
namespace {

using test_support::ExpectedLine;
using test_support::job_search_database;
using test_support::LogLineCase;
using test_support::refuse;
using test_support::store_interview;
using ui::testing::by_attribute;
using ui::testing::PageHarness;

// Ends in "::" so that a component name and the "|>|" mark can be joined on to form the source
// part of a log line. It is a plain character pointer, so each use wraps it in std::string before
// adding a literal.
constexpr const char* kInterviewPage = "zelvora_desktop_free::app::parts::job_application::interview_page::";
const std::string kJobInterviews = std::string(kInterviewPage) + "EditInterviewsContent|>|";
const std::string kInterviewById = std::string(kInterviewPage) + "EditInterviewContentById|>|";

// A pointer to one instantiation, so a call here takes only path and user. It returns once the
// first loads are done, so a case that only opens a page has its load lines written by then.
constexpr auto open = testing::open_routed<testing::page_outlets>;

// A submit button: its click, then the form's submit; the work it starts is done.
void press(PageHarness& page, std::string_view text) {
    page.press(page.button(text));
    page.settle();
}

// The list pages load what a search finds, so without this step they would read no rows.
void search(PageHarness& page, const std::string& text) {
    page.input(page.first(by_attribute("placeholder", "Start typing to search ...")), text);
    page.settle();
}

// Every case shares one database. The user id handed to an action also prefixes the ids it stores
// or opens, which keeps its rows apart from those of other cases, and "{user}" in an expected text
// stands for that id.
TEST(JobPagesLogLines, each_action_writes_the_lines_of_its_page) {
    test_support::global_log_lines();
    // The process keeps the first database it opens, so this call cannot move below a page's
    // opening.
    job_search_database();  // the temporary one, before any page opens it
    // Each expected line gives the level letter with its trailing blank, the source, then the
    // message; kThenMore marks a message of which only the start is given.
    const LogLineCase cases[] = {
        {"the contact list searched for \"ann \"",
         [](const std::string& user) {
             auto page = open("/usr/contact_list", user);
             // Four characters are typed but the line reports "ann" and size 3: the trailing blank
             // is dropped before the pattern is logged and counted.
             search(*page, "ann ");
         },
         {{"V ", "zelvora_desktop_free::app::parts::job_application::contact_list_page::ContactList|>|",
           "Search Pattern ann. Size 3"}}},
        {"a contact opened by its id",
         [](const std::string& user) { open("/usr/contact/" + user + "-x", user); },
         {{"V ", "zelvora_desktop_free::app::parts::job_application::contact_page::AddEditContact|>|",
           "Contact: {user}-x"}}},
        {"the interviews of a job: an interview added, then saved while the job is not stored",
         [](const std::string& user) {
             // No store_interview comes first, so the id ending in "-none" belongs to no job;
             // adding still works and only the save warns.
             auto page = open("/usr/job/interview/" + user + "-none", user);
             press(*page, "➕ Add Interview");
             page->change(page->first(by_attribute("type", "date")), "2024-05-01");
             press(*page, "Save");
         },
         {{"V ", kJobInterviews, "Action: ADD"}, {"W ", kJobInterviews, "Nothing was saved!"}}},
        {"the interviews of a job shown: its form and its interviewer row render",
         [](const std::string& user) {
             // Stored before the page opens, because the page reads its rows while opening. The
             // ids used here end in "-j" for the job and "-c" for the interviewer's contact.
             store_interview(user);
             open("/usr/job/interview/" + user + "-j", user);
         },
         {{"V ", std::string(kInterviewPage) + "AddEditInterviewContent|>|", "Postions: 0"},
          {"V ", std::string(kInterviewPage) + "AddEditInterviewer|>|", "Interview 0. Interviwer 0 = '\"{user}-c\"'"}}},
        {"an interview saved, the database refusing it",
         [](const std::string& user) {
             store_interview(user);
             // The condition limits the refusal to this user's rows, so saves in other cases still
             // go through.
             refuse(job_search_database(), "UPDATE", "interview", "OLD.user_id = '" + user + "'", user);
             auto page = open("/usr/job/interview/" + user + "-j", user);
             page->change(page->first(by_attribute("type", "date")), "2024-05-01");
             press(*page, "Save");
         },
         {{"E ", kJobInterviews, "Error saving interviews. Error :", ExpectedLine::kThenMore}}},
        {"an interviewer removed, the database refusing it",
         [](const std::string& user) {
             store_interview(user);
             // Removing an interviewer reaches the table as an UPDATE, so refusing DELETE would
             // not make it fail. The row is picked by its interview's id.
             refuse(job_search_database(), "UPDATE", "interviewer", "OLD.interview_id = '" + user + "-i'", user);
             auto page = open("/usr/job/interview/" + user + "-j", user);
             page->click(page->first(by_attribute("name", "delete")));
             page->settle();
         },
         {{"E ", std::string(kInterviewPage) + "AddEditInterviewer|>|",
           "Error deleting Interviewer. Error :", ExpectedLine::kThenMore}}},
        {"an interview opened by its id",
         [](const std::string& user) {
             // With the row stored, the read ends in "Ok(Some("; the next case stores nothing and
             // gets "Ok(None)", a read that succeeded and found no row.
             store_interview(user);
             open("/usr/job/interview/edit/" + user + "-i", user);
         },
         {{"V ", kInterviewById, "Interview: {user}-i"},
          {"V ", kInterviewById, "Inside Resource. Interview: {user}-i"},
          {"V ", kInterviewById, "Inside Async. Interview: {user}-i"},
          {"V ", kInterviewById, "Returned from db Ok(Some(", ExpectedLine::kThenMore}}},
        {"an interview opened by an id no interview has",
         [](const std::string& user) { open("/usr/job/interview/edit/" + user + "-x", user); },
         {{"V ", kInterviewById, "Returned from db Ok(None)"}}},
        {"the interview list shows a stage it does not know",
         [](const std::string& user) {
             store_interview(user, "Lunch");
             auto page = open("/usr/job/interview_list", user);
             // The error comes from showing the row, so the search has to find the interview
             // stored with stage "Lunch".
             search(*page, "acme");
         },
         {{"E ", "zelvora_desktop_free::operations::interview_stages::from_id|>|", "No Enum for 'Lunch'"}}},
    };
    // Passes the id function itself rather than one id, so that a fresh user can be drawn for each
    // case.
    test_support::expect_each_case_logs(cases, qm_common::new_record_id);
}

}  // namespace
}  // namespace app::parts::job_application
