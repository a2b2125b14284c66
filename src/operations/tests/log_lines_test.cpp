// What the data operations of the job search log: each call, on a user of its own, and the lines it writes, with
// their levels. A statement of several lines is checked by its first line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_databases.hpp"
#include "global_log.hpp"
#include "log_line_table.hpp"
#include "operations/contacts_op.hpp"
#include "operations/interview_op.hpp"
#include "operations/job_apps_op.hpp"
#include "qm_common/record_id.hpp"
#include "seed_sql.hpp"

namespace operations {
namespace {

using test_support::ExpectedLine;
using test_support::LogLineCase;
using test_support::store_interview;

// Start of the logged path of the job application table's functions; the function's name and the
// "|>|" before the message follow it.
constexpr const char* kJobApplication = "zelvora_desktop_free::dot::orm::job_application::";
const std::string kChangeStatus = std::string(kJobApplication) + "change_status|>|";

// Deriving the id from the user keeps the jobs of different cases apart. The owner stays empty, as
// save_job_application sets it from its user argument.
JobApplication job(const std::string& user, std::string status) {
    return {.job_id = user + "-j", .company = "Acme", .title = "Engineer", .status = std::move(status)};
}

// Each case holds a name, a call and the expected log lines, given as level, place and message.
// The call gets a user id, and "{user}" in an expected message stands for that same id, as in
// "{user}-j" for the job that job() builds. The lookups of a job and a contact by id store nothing
// beforehand: a missing row is still a success, and the query is logged all the same.
TEST(DataOperationLogLines, each_call_writes_the_lines_of_its_data_access) {
    test_support::job_search_database();  // the temporary one, before any call opens the user's own
    // Reads and drops the lines logged so far, so that those of the database set-up are not taken
    // for a case's own.
    test_support::global_log_lines();
    const LogLineCase cases[] = {
        {"a new job saved: no status stored before",
         [](const std::string& user) { ASSERT_TRUE(save_job_application(user, job(user, "applied"), "")); },
         {{"V ", kChangeStatus, "Parameter status applied. In DB status: None"}}},
        {"a job saved again with its stored status",
         [](const std::string& user) {
             // Puts the status in place: the expected Some("applied") needs a save that finds one
             // stored, unlike the None of the case above.
             ASSERT_TRUE(save_job_application(user, job(user, "applied"), ""));
             ASSERT_TRUE(save_job_application(user, job(user, "applied"), ""));
         },
         {{"V ", kChangeStatus, "Parameter status applied. In DB status: Some(\"applied\")"},
          {"V ", kChangeStatus, "Parameter status applied/7. In DB status: applied/7"}}},
        {"a job loaded by its id",
         [](const std::string& user) { ASSERT_TRUE(get_job_application(user + "-j")); },
         {{"V ", std::string(kJobApplication) + "select_job_application_by_id|>|",
           "Job id {user}-j. Query: SELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, "
           "a.referrer_id, a.job_link, a.requested_salary, a.resume_link, s.status"}}},
        {"a contact loaded by its id",
         [](const std::string& user) { ASSERT_TRUE(get_contact(user + "-c")); },
         {{"V ", "zelvora_desktop_free::dot::orm::contacts::get_contact_by_id|>|",
           "Contact id {user}-c. Query: SELECT contact_id, user_id, contact_name, contact_company, contact_title, "
           "contact_email, contact_phone FROM contact WHERE contact_id = ?",
           ExpectedLine::kThenMore}}},
        {"contacts searched",
         [](const std::string& user) { ASSERT_TRUE(get_contacts({}, "ann", user, std::nullopt)); },
         {{"V ", "zelvora_desktop_free::dot::orm::contacts::select_contacts_by_pattern|>|",
           "SQL Statement: SELECT contact_id, user_id, contact_name, contact_company, contact_title, contact_email, "
           "contact_phone "}}},
        {"the interviews of a job loaded with their interviewers",
         [](const std::string& user) {
             // Has to come first: the expected "Recs: 1" counts a stored interviewer of the
             // interview '{user}-i'.
             store_interview(user);
             ASSERT_TRUE(select_interviews_by_job(user + "-j", user));
         },
         {{"V ", "zelvora_desktop_free::dot::orm::interviewers::select_interviewers_by_interview|>|",
           "Interview: '{user}-i'. Recs: 1 = ", ExpectedLine::kThenMore}}},
        {"a stored interview saved again",
         [](const std::string& user) {
             store_interview(user);
             // The first value() opens the result, the second the optional row inside it. The
             // loaded record keeps its stored id, so saving it is expected to run the UPDATE
             // below.
             auto interview = select_interview_by_id(user + "-i").value().value();
             ASSERT_TRUE(create_update_interview(user, interview));
         },
         {{"V ", "zelvora_desktop_free::operations::interview_op::create_update_interview|>|", "Interview: Interview",
           ExpectedLine::kThenMore},
          {"V ", "zelvora_desktop_free::dot::orm::interviews::upsert_interview|>|",
           "SQL: UPDATE interview SET job_id = ?, stage = ?, location = ?, rate = ?, interview_date = ?, "
           "update_timestamp = ?, sync_timestamp = ? WHERE interview_id = ?",
           ExpectedLine::kThenMore}}},
    };
    // Passes the function itself rather than one id, so that a new user id can be made for each
    // case.
    test_support::expect_each_case_logs(cases, qm_common::new_record_id);
}

}  // namespace
}  // namespace operations
