#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/parts/job_application/contact_search.hpp"
#include "app/parts/job_application/interview_edits.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// The form of one interview inside the interview pages, and its interviewer rows. The page owns the interview
// list and the changed set; the form edits the interview at its position in place.
namespace app::parts::job_application {

using Interview = dot::orm::interviews::Interview;
using InterviewList = ui::Signal<std::vector<Interview>>;
using ChangedInterviews = ui::Signal<interview_edits::ChangedSet>;

struct InterviewFormProps {
    InterviewList interviews;
    ChangedInterviews changed_interviews;
    std::size_t position = 0;
    bool operator==(const InterviewFormProps&) const = default;
};

ui::Node AddEditInterviewContent(const InterviewFormProps& props);

// Every contact of the user, for the interviewer pickers.
ui::Task<bool> load_interviewer_contacts(std::string user_id, ui::Signal<std::vector<Contact>> contacts);

// Soft-deletes the interviewer's link at once, then drops its row from the form (by the ids taken at the click).
ui::Task<> remove_interviewer(std::string interview_id, std::string interviewer_id, InterviewList interviews,
                              std::size_t position, std::size_t row);

}  // namespace app::parts::job_application
