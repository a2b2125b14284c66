#include "app/parts/job_application/interview_edits.hpp"

#include <algorithm>

namespace app::parts::job_application::interview_edits {

std::optional<std::size_t> locate(const std::vector<Interview>& interviews, std::size_t position,
                                  std::string_view interview_id) {
    if (position < interviews.size() && interviews[position].interview_id == interview_id)
        return position;
    const auto found = std::find_if(interviews.begin(), interviews.end(),
                                    [&](const Interview& interview) { return interview.interview_id == interview_id; });
    if (found == interviews.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - interviews.begin());
}

bool set_field(std::vector<Interview>& interviews, ChangedSet& changed, std::size_t position,
               std::string_view interview_id, std::string Interview::*field, std::string value) {
    const auto at = locate(interviews, position, interview_id);
    if (!at)
        return false;
    interviews[*at].*field = std::move(value);
    changed.insert(*at);
    return true;
}

bool add_interviewer_row(std::vector<Interview>& interviews, std::size_t position, std::string_view interview_id) {
    const auto at = locate(interviews, position, interview_id);
    if (!at)
        return false;
    auto& rows = interviews[*at].interviewer;
    if (!rows)
        rows.emplace();
    rows->emplace_back();
    return true;
}

bool pick_interviewer(std::vector<Interview>& interviews, ChangedSet& changed, std::size_t position,
                      std::string_view interview_id, std::size_t row, std::string contact_id) {
    const auto at = locate(interviews, position, interview_id);
    if (!at)
        return false;
    auto& rows = interviews[*at].interviewer;
    if (!rows || row >= rows->size())
        return false;
    (*rows)[row] = std::move(contact_id);
    changed.insert(*at);
    return true;
}

bool drop_interviewer(std::vector<Interview>& interviews, std::size_t position, std::string_view interview_id,
                      std::size_t row, std::string_view contact_id) {
    const auto at = locate(interviews, position, interview_id);
    if (!at || !interviews[*at].interviewer)
        return false;
    auto& rows = *interviews[*at].interviewer;
    if (row < rows.size() && rows[row] == contact_id) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        return true;
    }
    const auto found = std::find(rows.begin(), rows.end(), contact_id);
    if (found == rows.end())
        return false;
    rows.erase(found);
    return true;
}

void unmark_saved(const std::vector<Interview>& interviews, ChangedSet& changed,
                  const std::vector<SavedPosition>& done) {
    for (const auto& [position, saved] : done) {
        if (position >= interviews.size())
            changed.erase(position);
        else if (saved && interviews[position] == *saved)
            changed.erase(position);
    }
}

}  // namespace app::parts::job_application::interview_edits
