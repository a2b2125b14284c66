/*
 * Changes an interview's interviewer list in memory, treating a missing list as one without rows.
 * Adding a row creates the list when needed; picking, dropping and counting leave a missing one
 * missing and answer false or zero.
 */
#include "app/parts/job_application/interview_edits.hpp"

#include <algorithm>

namespace app::parts::job_application::interview_edits {

void add_interviewer_row(Interview& interview) {
    if (!interview.interviewer)
        interview.interviewer.emplace();
    interview.interviewer->emplace_back();
}

bool pick_interviewer(Interview& interview, std::size_t row, std::string contact_id) {
    if (!interview.interviewer || row >= interview.interviewer->size())
        return false;
    (*interview.interviewer)[row] = std::move(contact_id);
    return true;
}

bool drop_interviewer(Interview& interview, std::size_t row, std::string_view contact_id) {
    if (!interview.interviewer)
        return false;
    auto& rows = *interview.interviewer;
    // The position wins while it still matches, so of rows A, B, A a drop of row 2 naming A takes
    // the last one.
    if (row < rows.size() && rows[row] == contact_id) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        return true;
    }
    // The row has moved: if B was row 1 and row 0 went, B is found at 0.
    const auto found = std::find(rows.begin(), rows.end(), contact_id);
    if (found == rows.end())
        return false;
    rows.erase(found);
    return true;
}

std::size_t rows_naming(const Interview& interview, std::string_view contact_id) {
    if (!interview.interviewer)
        return 0;
    const auto& rows = *interview.interviewer;
    return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), contact_id));
}

}  // namespace app::parts::job_application::interview_edits
