#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/common/write_guard.hpp"
#include "app/parts/job_application/contact_search.hpp"
#include "app/parts/job_application/interview_edits.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// The form of one interview inside the interview pages, and its interviewer rows. The page owns the interview
// list, the changed set and the guard of its writes; the form edits the interview at its position in place. The
// saves of an interview and the removals of its interviewers take turns at the guard, keyed by the interview id.
namespace app::parts::job_application {

using Interview = dot::orm::interviews::Interview;
using InterviewList = ui::Signal<std::vector<Interview>>;
using ChangedInterviews = ui::Signal<interview_edits::ChangedSet>;

struct InterviewFormProps {
    InterviewList interviews;
    ChangedInterviews changed_interviews;
    std::size_t position = 0;
    app::common::WriteGuard guard;
    bool operator==(const InterviewFormProps&) const = default;
};

ui::Node AddEditInterviewContent(const InterviewFormProps& props);

// Every contact of the user, for the interviewer pickers.
ui::Task<bool> load_interviewer_contacts(std::string user_id, ui::Signal<std::vector<Contact>> contacts);

// Drops the interviewer's row from the form (by the ids taken at the click) once its turn has come, and first
// soft-deletes the stored link unless another row of the interview names the same contact. A second click on the
// row while this is on its way does nothing.
ui::Task<> remove_interviewer(app::common::WriteGuard guard, std::string interview_id, std::string interviewer_id,
                              InterviewList interviews, std::size_t position, std::size_t row);

}  // namespace app::parts::job_application
