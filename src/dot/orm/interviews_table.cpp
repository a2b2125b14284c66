/*
 * Reads and saves interviews through a shared table description that supplies the SELECT, INSERT
 * and UPDATE work from one column list. Single interviews and those of a job are read in two
 * steps, the rows first and their interviewers after. The interview list comes from a hand-written
 * join whose statement can be limited to the first rows. Saving runs in a fixed order: user check,
 * job application check, interview row, interviewer links.
 */
#include "dot/orm/interviews_table.hpp"

#include <algorithm>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/interviewers_table.hpp"
#include "dot/orm/job_application_table.hpp"
#include "dot/orm/table.hpp"
#include "qm_logger/logger.hpp"

namespace dot::orm::interviews {

namespace {

using qm_dbutils::Connector;

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::interviews";

// The interviewer list is no column: it is read and saved through the interviewer table.
constexpr Column<Interview> kColumns[] = {
    {"interview_id", &Interview::interview_id, Role::Key},
    {"user_id", &Interview::user_id, Role::Owner},
    {"job_id", &Interview::job_id},
    {"stage", &Interview::stage},
    {"location", &Interview::location},
    {"rate", &Interview::rate},
    {"interview_date", &Interview::interview_date},
};

// Built on the first call and shared afterwards. Being a function-local static, it exists before
// any statement text derived from it, whichever of the functions below runs first.
const Table<Interview>& table() {
    static const Table<Interview> interview(
        {.name = "interview", .columns = kColumns, .stamps = {Stamp::Updated, Stamp::Unsynced}});
    return interview;
}

// The condition order fixes the binding order in select_interviews_by_job: job id, then user id.
const std::string& select_by_job() {
    static const std::string text = table().select({{"job_id", "=", Connector::None}, {"user_id", "=", Connector::And}},
                                                   "ORDER BY interview_date DESC, stage, location");
    return text;
}

// Describes the result of the joined query, not a table, so no column has a role. The names have
// to match the SELECT of interview_list_statements: seven come from the column list of the
// interview table, and the last four are written out there by hand. A new list field needs an
// entry in both places.
constexpr Column<InterviewListRow> kListColumns[] = {
    {"interview_id", &InterviewListRow::interview_id},
    {"user_id", &InterviewListRow::user_id},
    {"job_id", &InterviewListRow::job_id},
    {"stage", &InterviewListRow::stage},
    {"location", &InterviewListRow::location},
    {"rate", &InterviewListRow::rate},
    {"interview_date", &InterviewListRow::interview_date},
    {"company", &InterviewListRow::company},
    {"title", &InterviewListRow::title},
    {"application_date", &InterviewListRow::application_date},
    {"status", &InterviewListRow::status},
};

// The lambda writes the query once, and `reading` and `end` are the two places where its forms may
// differ: directly after `interview i`, and between the ORDER BY and the semicolon. Joins, filters
// and sort order are thus the same in each form. The placeholders in the shared text are the
// pattern twice and then the user id, and the parentheses keep the user condition in force for
// company matches as well as title matches.
const ListStatement& interview_list_statements() {
    static const ListStatement statements =
        list_statement_forms("interview_interview_date", [](std::string_view reading, std::string_view end) {
            return "SELECT " + table().column_list("i") +
                   ", j.company, j.title, j.application_date, s.status\n"
                   "FROM interview i" +
                   std::string(reading) +
                   " INNER JOIN job_application j \n"
                   "ON i.job_id = j.job_id\n"
                   "LEFT JOIN " +
                   job_application::newest_status_join("j") +
                   "\nWHERE(j.company LIKE ? OR j.title LIKE ?) \n"
                   "AND (i.user_id is NULL or i.user_id = ?)\n"
                   "order by i.interview_date DESC, j.company, j.title, j.application_date, i.stage, i.location" +
                   std::string(end) + ";";
        });
    return statements;
}

constexpr std::string_view kJobStoredQuery = "SELECT 1 FROM job_application WHERE job_id = ? LIMIT 1;";

// What the interviewer picker holds while no contact is chosen: a row added on the form, or its blank option.
bool names_no_contact(std::string_view entry) {
    return entry.empty() || entry == "None";
}

// The interview is taken by value, so callers can move theirs in and get it back with its list
// present, empty if it has no active link.
base::Result<Interview> with_interviewers(const qm_dbutils::SqlExecutor& db, Interview interview) {
    interview.interviewer = TRY(interviewers::select_interviewers_by_interview(db, interview.interview_id));
    return interview;
}

// 1. The interview row: INSERT, or UPDATE when the user's interview of that id is stored.
base::Result<std::uint64_t> save_interview_row(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                               const Interview& interview) {
    qm_logger::log(qm_logger::kVerbose, kModule, "upsert_interview",
                   [&] { return "SQL: " + table().update() + ". With Params: " + diagnostic_form(interview); });
    // The record is const and may carry a different or empty user_id, so a copy takes the user
    // passed by the caller. The interviewer list is copied along but not written, as no column
    // refers to it.
    Interview row = interview;
    row.user_id = user_id;
    return table().save(db, row);
}

// 2. The links: every contact of the list is linked, every other stored link soft-deleted, so a contact
// replaced in its picker does not come back on the next load.
base::Result<std::uint64_t> save_interviewers(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                              std::string_view interview_id, const std::vector<std::string>& listed) {
    // Taken before any link is written, this is the state the list is compared with. If A is
    // stored and the form now shows C in its place, C is linked and A, absent from `listed`, is
    // soft-deleted. A contact in both is upserted again and not removed.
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

// The table has no column for the interviewers, so that member stays absent until
// with_interviewers fills it.
base::Result<Interview> from_row(const qm_dbutils::Row& row) {
    return table().read(row);
}

base::Result<InterviewListRow> list_row_from_row(const qm_dbutils::Row& row) {
    return read_columns<InterviewListRow>(row, kListColumns);
}

base::Result<std::vector<InterviewListRow>> select_interview_list(const qm_dbutils::SqlExecutor& db,
                                                                  std::string_view search, std::string_view user_id,
                                                                  std::optional<std::size_t> first) {
    // The arguments after the row reader are bound in order, hence the repeated pattern. An absent
    // `first` asks for the whole list.
    const std::string pattern = contains_pattern(search);
    return fetch_list(db, interview_list_statements(), first, list_row_from_row, pattern, pattern, user_id);
}

base::Result<std::optional<Interview>> select_interview_by_id(const qm_dbutils::SqlExecutor& db,
                                                              std::string_view interview_id) {
    // A single value is bound because interview_id is the one key column; user_id is the owner and
    // takes no part in the lookup.
    auto interview = TRY(fetch_record(db, table().select_by_key(), {interview_id}, from_row));
    if (!interview)
        return interview;
    return std::optional<Interview>(TRY(with_interviewers(db, std::move(*interview))));
}

base::Result<std::vector<Interview>> select_interviews_by_job(const qm_dbutils::SqlExecutor& db,
                                                              std::string_view job_id, std::string_view user_id) {
    // One query fetches the interviews and one more runs for each of them. The ORDER BY result is
    // kept, since every element is replaced in its own place.
    std::vector<Interview> interviews = TRY(fetch_records(db, select_by_job(), {job_id, user_id}, from_row));
    for (auto& interview : interviews)
        interview = TRY(with_interviewers(db, std::move(interview)));
    return interviews;
}

// The two checks come before the first write, so a missing user or an unsaved job application
// leaves the database as it was. They differ for the caller: the first is an error, the second a
// success with 0 rows.
base::Result<std::uint64_t> upsert_interview(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                             const Interview& interview) {
    if (user_id.empty())
        return base::Error("an interview is saved only for a signed-in user");
    // The foreign key would refuse the interview; the page asks the user to save the job first.
    if (!TRY(db.fetch_optional(kJobStoredQuery, {interview.job_id})).has_value())
        return std::uint64_t{0};
    std::uint64_t written = TRY(save_interview_row(db, user_id, interview));
    // Skipped for an interview whose list was not loaded; treating that as an empty list would
    // soft-delete all its links.
    if (interview.interviewer)
        written += TRY(save_interviewers(db, user_id, interview.interview_id, *interview.interviewer));
    return written;
}

}  // namespace dot::orm::interviews
