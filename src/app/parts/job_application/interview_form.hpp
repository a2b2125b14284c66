#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/working_copy.hpp"
#include "app/parts/job_application/contact_search.hpp"
#include "app/parts/job_application/interview_edits.hpp"
#include "base/result.hpp"
#include "ui/node.hpp"
#include "ui/option_list.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// The form of one interview inside the interview pages, and its interviewer rows. The page owns the working copy
// of its interviews; the form edits the entry it is given. The saves of an interview and the removals of its
// interviewers take turns with every load and write of the interviews (`area_turn`).
namespace app::parts::job_application {

using Interview = records::Interview;
using InterviewCopy = app::common::WorkingCopy<Interview>;

// One interview, stored under its id as the signed-in user's with its interviewers.
struct InterviewStore {
    using Record = Interview;
    static constexpr std::string_view kTable = records::kInterviewTable;
    static std::string key_of(const Interview& interview) { return interview.interview_id; }
    static base::Result<std::uint64_t> write(const std::optional<std::string>& previous, const Interview& interview);
};

struct InterviewFormProps {
    InterviewCopy interviews;
    std::string key;              // the entry the form shows
    ui::OptionList interviewers;  // what its interviewer pickers offer: the page's, one list for every form
    bool operator==(const InterviewFormProps&) const = default;
};

ui::Node AddEditInterviewContent(const InterviewFormProps& props);

// Every contact of the user, for the interviewer pickers, as their options: the blank one, then one per contact.
ui::Task<bool> load_interviewer_contacts(std::string user_id, ui::Signal<ui::OptionList> contacts);
// The interviewer pickers' options of a page of interview forms: the contacts are read once for the page, when it
// first shows a form (`forms_shown`), and every picker shows the one list.
ui::OptionList use_interviewer_choices(const std::string& user_id, bool forms_shown);

// Drops the interviewer's row from the form (by what the click showed) once its turn has come, and first
// soft-deletes the stored link unless another row of the interview names the same contact. A second click on the
// row while this is on its way does nothing.
ui::Task<> remove_interviewer(InterviewCopy interviews, std::string key, std::string interviewer_id, std::size_t row);

}  // namespace app::parts::job_application
