/*
 * Reads and saves interviews together with the contacts who conduct them, using statements
 * assembled from column lists. A read fetches the interview rows first and then fills the
 * interviewer list of each by a separate query; the list view instead gets everything from one
 * join with the job application and its newest status. A save checks the user and the job
 * application, writes the interview row, and last brings the stored links in line with the given
 * list. The first error ends an operation and is returned to the caller.
 */
#include "dot/orm/interviews.hpp"

#include <algorithm>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"
#include "dot/orm/interviewers.hpp"
#include "dot/orm/job_application.hpp"
#include "qm_dbutils/db_statement_builder.hpp"
#include "qm_dbutils/rfc3339.hpp"
#include "qm_logger/logger.hpp"

namespace dot::orm::interviews {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::interviews";
constexpr std::string_view kTable = "interview";

// Used for both the SELECT list and the INSERT. The INSERT values in save_interview_row are bound
// by position, so a column added or moved here needs the same change there; from_row reads by name
// and does not depend on the order.
const std::vector<std::string> kColumns = {"interview_id", "user_id", "job_id",        "stage",
                                           "location",     "rate",    "interview_date"};

// The placeholders are company pattern, title pattern, user id. The parentheses around the OR are
// needed because AND binds tighter: without them a company match would skip the user condition.
// `s.rn = 1` belongs in the ON clause; in WHERE it would drop interviews whose application has no
// status. The INNER JOIN leaves out interviews without a stored application, and an interview with
// a NULL user_id is listed for every user.
const std::string& interview_list_query() {
    static const std::string text =
        std::string(job_application::kNewestStatusCte) +
        "\nSELECT i.interview_id, i.user_id, i.job_id, i.stage, i.location, i.rate, i.interview_date, j.company, "
        "j.title, j.application_date, s.status\n"
        "FROM interview i INNER JOIN job_application j \n"
        "ON i.job_id = j.job_id\n"
        "LEFT JOIN JAStatus s ON j.job_id = s.job_id and s.rn = 1\n"
        "WHERE(j.company LIKE ? OR j.title LIKE ?) \n"
        "AND (i.user_id is NULL or i.user_id = ?)\n"
        "order by i.interview_date DESC, j.company, j.title, j.application_date, i.stage, i.location;";
    return text;
}

constexpr std::string_view kJobStoredQuery = "SELECT 1 FROM job_application WHERE job_id = ? LIMIT 1;";

// What the interviewer picker holds while no contact is chosen: a row added on the form, or its blank option.
bool names_no_contact(std::string_view entry) {
    return entry.empty() || entry == "None";
}

// Sets the list even when no link is found, so a loaded interview has a present, empty list,
// distinct from the absent one that from_row leaves.
base::Result<Interview> with_interviewers(const qm_dbutils::SqlExecutor& db, Interview interview) {
    interview.interviewer = TRY(interviewers::select_interviewers_by_interview(db, interview.interview_id));
    return interview;
}

// 1. The interview row: INSERT, or UPDATE when the user's interview of that id is stored.
base::Result<std::uint64_t> save_interview_row(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                               const Interview& interview) {
    // The column order of kColumns decides the seven INSERT values below, with user_id taken from
    // the argument and not from the record.
    const std::string insert =
        TRY(qm_dbutils::create_statement_string(StatementKind::Insert, kTable, kColumns, std::nullopt, std::nullopt));
    // Sets seven columns and filters on two, so nine values are bound: five interview fields, the
    // update time, NULL for the sync time, then interview_id and user_id. With user_id in the
    // condition, an interview stored for another user matches no row and keeps its content.
    const std::string update = TRY(qm_dbutils::create_statement_string(
        StatementKind::Update, kTable,
        std::vector<std::string>{"job_id", "stage", "location", "rate", "interview_date", "update_timestamp",
                                 "sync_timestamp"},
        std::vector<WhereCondition>{{"interview_id", "=", Connector::None}, {"user_id", "=", Connector::And}},
        std::nullopt));
    qm_logger::log(qm_logger::kVerbose, kModule, "upsert_interview",
                   [&] { return "SQL: " + update + ". With Params: " + diagnostic_form(interview); });
    return dot::orm::insert_else_update(
        db,
        {insert,
         {interview.interview_id, user_id, interview.job_id, interview.stage, interview.location, interview.rate,
          interview.interview_date}},
        {update,
         {interview.job_id, interview.stage, interview.location, interview.rate, interview.interview_date,
          qm_dbutils::rfc3339_utc_now(), nullptr, interview.interview_id, user_id}});
}

// 2. The links: every contact of the list is linked, every other stored link soft-deleted, so a contact
// replaced in its picker does not come back on the next load.
base::Result<std::uint64_t> save_interviewers(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                              std::string_view interview_id, const std::vector<std::string>& listed) {
    // Example: with A and B stored and the list B, "", C, the first loop links B and C and skips
    // the blank entry, and the second soft-deletes A. An empty list removes every stored link. A
    // contact listed twice is upserted twice, and both results go into the count.
    const std::vector<std::string> stored = TRY(interviewers::select_interviewers_by_interview(db, interview_id));
    std::uint64_t written = 0;
    for (const auto& contact_id : listed)
        if (!names_no_contact(contact_id))
            written += TRY(interviewers::upsert_interviewer(db, interview_id, contact_id));
    for (const auto& contact_id : stored)
        if (std::find(listed.begin(), listed.end(), contact_id) == listed.end())
            written += TRY(interviewers::delete_interviewer(db, user_id, interview_id, contact_id));
    return written;
}

}  // namespace

// Columns are looked up by name, and the first one that cannot be read ends the function with its
// error. Just the rate is read as optional, so that a missing rate stays different from an empty
// one.
base::Result<Interview> from_row(const qm_dbutils::Row& row) {
    Interview interview;
    interview.interview_id = TRY(row.get<std::string>("interview_id"));
    interview.user_id = TRY(row.get<std::string>("user_id"));
    interview.job_id = TRY(row.get<std::string>("job_id"));
    interview.stage = TRY(row.get<std::string>("stage"));
    interview.location = TRY(row.get<std::string>("location"));
    interview.rate = TRY(row.get<std::optional<std::string>>("rate"));
    interview.interview_date = TRY(row.get<std::string>("interview_date"));
    return interview;
}

base::Result<InterviewListRow> list_row_from_row(const qm_dbutils::Row& row) {
    InterviewListRow out;
    out.interview_id = TRY(row.get<std::string>("interview_id"));
    out.user_id = TRY(row.get<std::string>("user_id"));
    out.job_id = TRY(row.get<std::string>("job_id"));
    out.stage = TRY(row.get<std::string>("stage"));
    out.location = TRY(row.get<std::string>("location"));
    out.rate = TRY(row.get<std::optional<std::string>>("rate"));
    out.interview_date = TRY(row.get<std::string>("interview_date"));
    out.company = TRY(row.get<std::string>("company"));
    out.title = TRY(row.get<std::string>("title"));
    out.application_date = TRY(row.get<std::string>("application_date"));
    // Comes from the LEFT JOIN, so the column is NULL for an application without a status.
    out.status = TRY(row.get<std::string>("status"));
    return out;
}

base::Result<std::vector<InterviewListRow>> select_interview_list(const qm_dbutils::SqlExecutor& db,
                                                                  std::string_view search, std::string_view user_id) {
    // One pattern serves both LIKE conditions and is therefore bound twice, ahead of the user id.
    const std::string pattern = contains_pattern(search);
    return fetch_records(db, interview_list_query(), {pattern, pattern, user_id}, list_row_from_row);
}

base::Result<std::optional<Interview>> select_interview_by_id(const qm_dbutils::SqlExecutor& db,
                                                              std::string_view interview_id) {
    const std::string sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Select, kTable, kColumns, std::vector<WhereCondition>{{"interview_id", "=", Connector::None}},
        "LIMIT 1"));
    auto interview = TRY(fetch_record(db, sql, {interview_id}, from_row));
    // An unknown id is an ordinary result, not an error: the empty optional is returned before any
    // interviewer query is made.
    if (!interview)
        return interview;
    return std::optional<Interview>(TRY(with_interviewers(db, std::move(*interview))));
}

base::Result<std::vector<Interview>> select_interviews_by_job(const qm_dbutils::SqlExecutor& db,
                                                              std::string_view job_id, std::string_view user_id) {
    const std::string sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Select, kTable, kColumns,
        std::vector<WhereCondition>{{"job_id", "=", Connector::None}, {"user_id", "=", Connector::And}},
        "ORDER BY interview_date DESC, stage, location"));
    // The rows are collected first, then each interview costs one more query, so three interviews
    // take four queries. If one of these fails, the whole call fails and no partial list is
    // returned.
    std::vector<Interview> interviews = TRY(fetch_records(db, sql, {job_id, user_id}, from_row));
    for (auto& interview : interviews)
        interview = TRY(with_interviewers(db, std::move(interview)));
    return interviews;
}

// Opens no transaction itself. Whether the interview row is undone when a later link write fails
// depends on the executor, so a caller that needs both or neither has to pass one that runs in a
// transaction.
base::Result<std::uint64_t> upsert_interview(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                             const Interview& interview) {
    if (user_id.empty())
        return base::Error("an interview is saved only for a signed-in user");
    // The foreign key would refuse the interview; the page asks the user to save the job first.
    if (!TRY(db.fetch_optional(kJobStoredQuery, {interview.job_id})).has_value())
        return std::uint64_t{0};
    std::uint64_t written = TRY(save_interview_row(db, user_id, interview));
    // An absent list means the interviewers were not loaded, and their links stay untouched. A
    // present but empty list is a statement that there are none, and removes them.
    if (interview.interviewer)
        written += TRY(save_interviewers(db, user_id, interview.interview_id, *interview.interviewer));
    return written;
}

}  // namespace dot::orm::interviews
