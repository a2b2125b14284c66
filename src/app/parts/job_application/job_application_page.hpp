#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/working_copy.hpp"
#include "base/result.hpp"
#include "records/job_application.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// The job application form: add one (empty job id) or edit one.
namespace app::parts::job_application {

using records::JobApplication;

// What the pressed submit button asks for; None while no submit is pending.
enum class JobFormAction : std::uint8_t { Interviews = 0, SaveJob = 1, None = 3 };

// A blank application of the user: a fresh id, status "pending", nothing else.
JobApplication new_job_application(std::string user_id);

// The salary field's value as a decimal number (sign, digits, fraction, exponent, inf or nan; nothing around
// it); 0 when it does not read as one.
double read_salary(std::string_view text);

// A salary with two decimals, "0.00" when absent.
std::string salary_text(const std::optional<double>& salary);

// What the form edits and a save writes: the job and its posting text.
struct JobForm {
    JobApplication job;
    std::string posting;
    bool operator==(const JobForm&) const = default;
};

// A job, stored under its id with its posting and a new status row when the status changed.
struct JobStore {
    using Record = JobForm;
    static constexpr std::string_view kTable = records::kJobApplicationTable;
    static std::string key_of(const JobForm& form) { return form.job.job_id; }
    static base::Result<std::uint64_t> write(const std::optional<std::string>& previous, const JobForm& form);
};

// Loads the stored job `job_id` into the form, as the job of the user `user_id`, into each field the user has not
// typed into meanwhile: its record and its posting text (trimmed), each only when stored. A blank id loads nothing.
// True when something was loaded; a failure is logged and shown in the form's toast.
ui::Task<bool> load_job_application(std::string job_id, std::string user_id, app::common::WorkingCopy<JobForm> form);

// The save the submit starts on the form the page showed as `key`, in its turn after the saves of the job pressed
// before it: the record and posting text as they were at the submit; then the toast, and for Interviews the job's
// interviews page, for SaveJob on a new job a blank form if the form still shows what was saved (else the text stays,
// tied to the stored job). A failed save stays on the form.
ui::Task<> job_form_action(std::string user_id, app::common::WorkingCopy<JobForm> form, std::string key,
                           bool adding_job, JobFormAction action);

struct AddEditJobApplicationProps {
    std::string job_id;
    bool operator==(const AddEditJobApplicationProps&) const = default;
};

ui::Node AddEditJobApplicationContent(const AddEditJobApplicationProps& props);

}  // namespace app::parts::job_application
