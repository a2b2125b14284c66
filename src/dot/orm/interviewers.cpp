/*
 * Keeps the links between interviews and interviewers, one row per pair of ids. Removing a link
 * issues an UPDATE that carries a delete time, not a DELETE, and listing leaves out rows that have
 * one. Adding and removing share one UPDATE text and differ in the values they bind. Removal first
 * checks through write_own_record that the interview is not stored for another user.
 */
#include "dot/orm/interviewers.hpp"

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"
#include "qm_dbutils/db_statement_builder.hpp"
#include "qm_dbutils/rfc3339.hpp"
#include "qm_logger/logger.hpp"
#include "utils/diagnostic_form.hpp"

namespace dot::orm::interviewers {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::interviewers";
constexpr std::string_view kTable = "interviewer";

const std::vector<WhereCondition> kByLink = {{"interview_id", "=", Connector::None},
                                             {"interviewer_id", "=", Connector::None}};

// The interview stored for another user: its links are not the signed-in user's to change.
constexpr std::string_view kInterviewOfAnother =
    "SELECT 1 FROM interview WHERE interview_id = ? AND user_id <> ? LIMIT 1;";

// The one UPDATE of a link: a delete time soft-deletes it, NULL makes it active again.
base::Result<std::string> set_deleted_statement() {
    // Callers bind four values in this order: delete_timestamp, sync_timestamp, interview id,
    // interviewer id.
    return qm_dbutils::create_statement_string(StatementKind::Update, kTable,
                                               std::vector<std::string>{"delete_timestamp", "sync_timestamp"}, kByLink,
                                               std::nullopt);
}

}  // namespace

base::Result<Interviewer> from_row(const qm_dbutils::Row& row) {
    // Braced initialisation runs left to right, so interview_id is read first and its error is the
    // one returned if both fail.
    return Interviewer{TRY(row.get<std::string>("interview_id")), TRY(row.get<std::string>("interviewer_id"))};
}

std::string diagnostic_form(const Interviewer& interviewer) {
    return "Interviewer { interview_id: " + utils::diagnostic::quoted(interviewer.interview_id) +
           ", interviewer_id: " + utils::diagnostic::quoted(interviewer.interviewer_id) + " }";
}

base::Result<std::vector<std::string>> select_interviewers_by_interview(const qm_dbutils::SqlExecutor& db,
                                                                        std::string_view interview_id) {
    // The delete time is compared with IS and a bound NULL, because "= NULL" is never true in SQL
    // and would return no links at all.
    const std::string sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Select, kTable, std::vector<std::string>{"interview_id", "interviewer_id"},
        std::vector<WhereCondition>{{"interview_id", "=", Connector::None}, {"delete_timestamp", "IS", Connector::And}},
        std::nullopt));
    std::vector<Interviewer> interviewers = TRY(fetch_records(db, sql, {interview_id, nullptr}, from_row));
    // Must stay ahead of the loop below that moves the ids out of the records, or the log would
    // show emptied texts.
    qm_logger::log(qm_logger::kVerbose, kModule, "select_interviewers_by_interview", [&] {
        std::vector<std::string> forms;
        for (const auto& interviewer : interviewers)
            forms.push_back(diagnostic_form(interviewer));
        return "Interview: '" + std::string(interview_id) + "'. Recs: " + std::to_string(interviewers.size()) + " = " +
               utils::diagnostic::list(forms);
    });
    std::vector<std::string> ids;
    ids.reserve(interviewers.size());
    // Moves each id instead of copying it; the records are not used afterwards.
    for (auto& interviewer : interviewers)
        ids.push_back(std::move(interviewer.interviewer_id));
    return ids;
}

// Tries the INSERT first; only a primary key conflict, meaning the pair is already stored, leads
// to the UPDATE. Its two leading NULLs are for delete_timestamp and sync_timestamp, so a link
// deleted earlier is not inserted a second time.
base::Result<std::uint64_t> upsert_interviewer(const qm_dbutils::SqlExecutor& db, std::string_view interview_id,
                                               std::string_view interviewer_id) {
    const std::string insert = TRY(qm_dbutils::create_statement_string(
        StatementKind::Insert, kTable, std::vector<std::string>{"interview_id", "interviewer_id"}, std::nullopt,
        std::nullopt));
    const std::string update = TRY(set_deleted_statement());
    return dot::orm::insert_else_update(db, {insert, {interview_id, interviewer_id}},
                                        {update, {nullptr, nullptr, interview_id, interviewer_id}});
}

base::Result<std::uint64_t> delete_interviewer(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                               std::string_view interview_id, std::string_view interviewer_id) {
    const std::string update = TRY(set_deleted_statement());
    // The ownership query binds the interview id, then the user id, and a row found there refuses
    // the change before the UPDATE runs. An interview that is not stored at all passes this check,
    // and an UPDATE that then changes no row is returned as 0, not as an error. The NULL after the
    // delete time is for sync_timestamp.
    return write_own_record(db, {kInterviewOfAnother, {interview_id, user_id}},
                            {update, {qm_dbutils::rfc3339_utc_now(), nullptr, interview_id, interviewer_id}});
}

}  // namespace dot::orm::interviewers
