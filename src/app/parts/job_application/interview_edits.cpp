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

std::size_t rows_naming(const std::vector<Interview>& interviews, std::size_t position, std::string_view interview_id,
                        std::string_view contact_id) {
    const auto at = locate(interviews, position, interview_id);
    if (!at || !interviews[*at].interviewer)
        return 0;
    const auto& rows = *interviews[*at].interviewer;
    return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), contact_id));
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

LoadedList after_load(std::vector<Interview> loaded, const std::vector<Interview>& shown, const ChangedSet& changed,
                      std::string_view job_id) {
    LoadedList out{std::move(loaded), {}};
    const std::size_t read = out.interviews.size();
    for (std::size_t position = 0; position < shown.size(); ++position) {
        const Interview& interview = shown[position];
        const auto begin = out.interviews.begin();
        const auto end = begin + static_cast<std::ptrdiff_t>(read);
        if (interview.job_id != job_id || std::any_of(begin, end, [&](const Interview& stored) {
                return stored.interview_id == interview.interview_id;
            }))
            continue;
        if (changed.contains(position))
            out.changed.insert(out.interviews.size());
        out.interviews.push_back(interview);
    }
    return out;
}

}  // namespace app::parts::job_application::interview_edits
