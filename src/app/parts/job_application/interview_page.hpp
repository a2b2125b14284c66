#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/parts/job_application/interview_form.hpp"
#include "ui/node.hpp"
#include "ui/task.hpp"

// The interviews of one job application, and one interview by its id: each a form of interview forms saved
// together.
namespace app::parts::job_application {

// What the pressed submit button asks for; the submit handler resets it to Handled once it has read it.
enum class InterviewFormAction : std::uint8_t { Add = 0, Save = 1, Handled = 3 };

// Which page submits: only the interviews of a job add interviews.
enum class InterviewPage : std::uint8_t { JobInterviews, SingleInterview };

struct EditInterviewsProps {
    std::string job_id;
    bool operator==(const EditInterviewsProps&) const = default;
};

struct EditInterviewByIdProps {
    std::string interview_id;
    bool operator==(const EditInterviewByIdProps&) const = default;
};

ui::Node EditInterviewsContent(const EditInterviewsProps& props);
ui::Node EditInterviewContentById(const EditInterviewByIdProps& props);

// The stored interviews of the user's job, merged into the page's working copy. A blank id loads nothing; a failed
// read is logged and shown in the copy's toast.
ui::Task<bool> load_job_interviews(std::string job_id, std::string user_id, InterviewCopy interviews);
// The one interview of the by-id page, as the signed-in user's; an id that names none leaves the page as it is.
ui::Task<bool> load_interview_by_id(std::string interview_id, std::string user_id, InterviewCopy interviews);

// The task behind both pages' submit: Add appends a new interview of the job (the jobs page only); Save stores
// every changed interview one after another, all in one turn, and reports the outcome in the toast.
void submit_interviews(InterviewPage page, std::string user_id, std::string job_id, InterviewFormAction action,
                       InterviewCopy interviews);

}  // namespace app::parts::job_application
