#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/interview.hpp"

// The edits of the interview pages on their interview list and changed set. Handlers and tasks name an
// interview by the position and the id it had when they were made; the list may have changed since (a reload,
// an added interview), so every edit checks both before it touches anything.
namespace app::parts::job_application::interview_edits {

using Interview = dot::orm::interviews::Interview;
using ChangedSet = std::set<std::size_t>;

// Where the interview is now: `position` while it still holds `interview_id`, else wherever that id is.
[[nodiscard]] std::optional<std::size_t> locate(const std::vector<Interview>& interviews, std::size_t position,
                                                std::string_view interview_id);

// Sets one text field of the interview and marks its position changed. False when the interview is gone.
bool set_field(std::vector<Interview>& interviews, ChangedSet& changed, std::size_t position,
               std::string_view interview_id, std::string Interview::*field, std::string value);

// Appends a row with no contact chosen yet to the interview's interviewers. Not a change by itself: the row is
// saved once a contact is picked in it.
bool add_interviewer_row(std::vector<Interview>& interviews, std::size_t position, std::string_view interview_id);

// Puts the picked contact into row `row` of the interview's interviewers and marks its position changed. False
// when the interview or the row is gone.
bool pick_interviewer(std::vector<Interview>& interviews, ChangedSet& changed, std::size_t position,
                      std::string_view interview_id, std::size_t row, std::string contact_id);

// Drops the interviewer whose link was just deleted: row `row` while it still holds `contact_id`, else the
// first row that does, else nothing. False when nothing was dropped.
bool drop_interviewer(std::vector<Interview>& interviews, std::size_t position, std::string_view interview_id,
                      std::size_t row, std::string_view contact_id);

// How many interviewer rows of the interview name `contact_id`; 0 when the interview is gone.
[[nodiscard]] std::size_t rows_naming(const std::vector<Interview>& interviews, std::size_t position,
                                      std::string_view interview_id, std::string_view contact_id);

// What one save did at one position: it wrote `saved` there, or found nothing to save (`saved` absent).
struct SavedPosition {
    std::size_t position;
    std::optional<Interview> saved;
};

// Unmarks the positions a save is done with: those that no longer hold an interview, and those it wrote while
// they still hold exactly what it wrote. An edit made while the save waited on the database stays marked, and
// so does every position whose save failed or wrote nothing.
void unmark_saved(const std::vector<Interview>& interviews, ChangedSet& changed,
                  const std::vector<SavedPosition>& done);

// The interview list and changed set after a load of job `job_id`: what the load read, unmarked, followed by the
// interviews of that job that the page holds and the load did not read (added while it ran, or stored after it
// read), with their marks. The interviews of another job go.
struct LoadedList {
    std::vector<Interview> interviews;
    ChangedSet changed;
};
[[nodiscard]] LoadedList after_load(std::vector<Interview> loaded, const std::vector<Interview>& shown,
                                    const ChangedSet& changed, std::string_view job_id);

}  // namespace app::parts::job_application::interview_edits
