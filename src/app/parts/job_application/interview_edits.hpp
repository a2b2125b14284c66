#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/interview.hpp"

// The interviewer rows of one interview as the interview form edits them. Handlers name a row by the position and
// the contact it had when they were made; the rows may have changed since, so every change checks both.
namespace app::parts::job_application::interview_edits {

using Interview = records::Interview;

// Appends a row with no contact chosen yet.
void add_interviewer_row(Interview& interview);

// Puts the picked contact into row `row`. False when the row is gone.
bool pick_interviewer(Interview& interview, std::size_t row, std::string contact_id);

// Drops the interviewer whose link was just deleted: row `row` while it still holds `contact_id`, else the first
// row that does, else nothing. False when nothing was dropped.
bool drop_interviewer(Interview& interview, std::size_t row, std::string_view contact_id);

// How many rows name `contact_id`.
[[nodiscard]] std::size_t rows_naming(const Interview& interview, std::string_view contact_id);

}  // namespace app::parts::job_application::interview_edits
