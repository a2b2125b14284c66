/*
 * Stores which contacts interview for which interview, as soft-deletable link rows. One shared
 * table description yields the SQL text and the row reading, and the functions bind their values
 * to it. Reads return just the links without a delete time, so a removed contact drops out of the
 * list while its row stays. Saving goes through the table description, while removal first
 * consults the owner of the interview.
 */
#include "dot/orm/interviewers_table.hpp"

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"
#include "dot/orm/table.hpp"
#include "qm_dbutils/rfc3339.hpp"
#include "qm_logger/logger.hpp"
#include "utils/diagnostic_form.hpp"

namespace dot::orm::interviewers {

namespace {

using qm_dbutils::Connector;

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::interviewers";

// The two keys together identify a link. Their order matters to delete_interviewer, which binds
// interview_id and then interviewer_id after the two timestamps.
constexpr Column<Interviewer> kColumns[] = {
    {"interview_id", &Interviewer::interview_id, Role::Key},
    {"interviewer_id", &Interviewer::interviewer_id, Role::Key},
};

// A link's one UPDATE sets its delete time: a time soft-deletes it, NULL makes it active again.
const Table<Interviewer>& table() {
    static const Table<Interviewer> interviewer(
        {.name = "interviewer", .columns = kColumns, .stamps = {Stamp::Undeleted, Stamp::Unsynced}});
    return interviewer;
}

// The second condition uses IS because its bound value is NULL: in SQL `= NULL` is true for no
// row, so the list would come back empty.
const std::string& select_active() {
    static const std::string text =
        table().select({{"interview_id", "=", Connector::None}, {"delete_timestamp", "IS", Connector::And}}, {});
    return text;
}

// The interview stored for another user: its links are not the signed-in user's to change.
constexpr std::string_view kInterviewOfAnother =
    "SELECT 1 FROM interview WHERE interview_id = ? AND user_id <> ? LIMIT 1;";

}  // namespace

base::Result<Interviewer> from_row(const qm_dbutils::Row& row) {
    return table().read(row);
}

std::string diagnostic_form(const Interviewer& interviewer) {
    return "Interviewer { interview_id: " + utils::diagnostic_form::quoted(interviewer.interview_id) +
           ", interviewer_id: " + utils::diagnostic_form::quoted(interviewer.interviewer_id) + " }";
}

base::Result<std::vector<std::string>> select_interviewers_by_interview(const qm_dbutils::SqlExecutor& db,
                                                                        std::string_view interview_id) {
    std::vector<Interviewer> interviewers = TRY(fetch_records(db, select_active(), {interview_id, nullptr}, from_row));
    qm_logger::log(qm_logger::kVerbose, kModule, "select_interviewers_by_interview", [&] {
        std::vector<std::string> forms;
        for (const auto& interviewer : interviewers)
            forms.push_back(diagnostic_form(interviewer));
        return "Interview: '" + std::string(interview_id) + "'. Recs: " + std::to_string(interviewers.size()) + " = " +
               utils::diagnostic_form::list(forms);
    });
    std::vector<std::string> ids;
    ids.reserve(interviewers.size());
    // Moving empties the records' id strings, so this loop has to stay behind the log call that
    // still reads them.
    for (auto& interviewer : interviewers)
        ids.push_back(std::move(interviewer.interviewer_id));
    return ids;
}

base::Result<std::uint64_t> upsert_interviewer(const qm_dbutils::SqlExecutor& db, std::string_view interview_id,
                                               std::string_view interviewer_id) {
    return table().save(db, {std::string(interview_id), std::string(interviewer_id)});
}

// The values follow the placeholders of the UPDATE: delete time, NULL sync time, then both keys.
// The ownership query finds a row just when the interview is stored with a different user_id; an
// interview that is not stored, or whose user_id is NULL, gives no row, because `NULL <> ?` is not
// true.
base::Result<std::uint64_t> delete_interviewer(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                               std::string_view interview_id, std::string_view interviewer_id) {
    return write_own_record(db, {kInterviewOfAnother, {interview_id, user_id}},
                            {table().update(), {qm_dbutils::rfc3339_utc_now(), nullptr, interview_id, interviewer_id}});
}

}  // namespace dot::orm::interviewers
