/*
 * Serves the interview pages from the jobs database: it prepares new interviews, reads them as a
 * list, by id or by job, and writes or removes on behalf of a given user. The database calls
 * obtain the adapter first and return its error unchanged when that fails. The SQL work itself is
 * left to the interviews and interviewers tables.
 */
#include "operations/interview_op.hpp"

#include "dot/database/init_db.hpp"
#include "dot/orm/interviewers_table.hpp"
#include "dot/orm/interviews_table.hpp"
#include "operations/interview_stages.hpp"
#include "operations/list_reader.hpp"
#include "qm_common/record_id.hpp"
#include "qm_logger/logger.hpp"

namespace operations {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::operations::interview_op";

}  // namespace

Interview new_interview(std::string user_id, std::string job_id) {
    Interview interview;
    // Chosen before anything is stored, so repeated saves of this record keep addressing the same
    // interview.
    interview.interview_id = qm_common::new_record_id();
    interview.user_id = std::move(user_id);
    interview.job_id = std::move(job_id);
    // The defaults are the ids of the first list entries, so reordering either list changes what a
    // new interview starts with. front() also requires that neither list is ever empty.
    interview.stage = interview_stages::kInterviewStages.front().id;
    interview.location = interview_stages::kInterviewLocations.front().id;
    return interview;
}

base::Result<std::vector<InterviewListRow>> select_interview_list(std::stop_token stop, std::string_view search,
                                                                  std::string_view user_id,
                                                                  std::optional<std::size_t> first) {
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    // The list reader receives the stop token and `first`, and the query receives `first` again; a
    // change to how many rows are wanted has to reach both.
    return dot::orm::interviews::select_interview_list(list_reader(db, std::move(stop), first), search, user_id, first);
}

base::Result<std::optional<Interview>> select_interview_by_id(std::string_view interview_id) {
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    return dot::orm::interviews::select_interview_by_id(db, interview_id);
}

base::Result<std::vector<Interview>> select_interviews_by_job(std::string_view job_id, std::string_view user_id) {
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    return dot::orm::interviews::select_interviews_by_job(db, job_id, user_id);
}

base::Result<std::uint64_t> create_update_interview(std::string_view user_id, const Interview& interview) {
    // Logged before the adapter is fetched, so at verbose level the attempt leaves a line even
    // when the database cannot be opened.
    qm_logger::log(qm_logger::kVerbose, kModule, "create_update_interview",
                   [&] { return "Interview: " + records::diagnostic_form(interview); });
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    // The user comes as an argument of its own beside the record, which is const here and so
    // cannot have its user_id replaced as save_contact does.
    return dot::orm::interviews::upsert_interview(db, user_id, interview);
}

base::Result<std::uint64_t> remove_interviewer(std::string_view user_id, std::string_view interview_id,
                                               std::string_view interviewer_id) {
    const auto db = TRY(dot::database::get_jobs_db_adapter());
    return dot::orm::interviewers::delete_interviewer(db, user_id, interview_id, interviewer_id);
}

}  // namespace operations
