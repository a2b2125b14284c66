/*
 * Builds the one-line text form of an interview, with its text fields quoted and its two optional
 * fields shown as Some or None.
 */
#include "records/interview.hpp"

#include "utils/diagnostic_form.hpp"

namespace records {

std::string diagnostic_form(const Interview& interview) {
    using namespace utils::diagnostic_form;
    // An absent list stays "None" while a loaded but empty one is still wrapped in Some, so the
    // two can be told apart.
    std::string interviewers = "None";
    if (interview.interviewer) {
        std::vector<std::string> items;
        for (const auto& id : *interview.interviewer)
            items.push_back(quoted(id));
        interviewers = "Some(" + list(items) + ")";
    }
    return "Interview { interview_id: " + quoted(interview.interview_id) + ", user_id: " + quoted(interview.user_id) +
           ", job_id: " + quoted(interview.job_id) + ", stage: " + quoted(interview.stage) +
           ", location: " + quoted(interview.location) + ", rate: " + optional_text(interview.rate) +
           ", interview_date: " + quoted(interview.interview_date) + ", interviewer: " + interviewers + " }";
}

}  // namespace records
