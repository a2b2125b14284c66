#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/common/write_guard.hpp"
#include "qm_toast/toast_state.hpp"
#include "records/job_application.hpp"
#include "ui/form.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// The job application form: add one (empty job id) or edit one.
namespace app::parts::job_application {

using dot::orm::job_application::JobApplication;

// What the pressed submit button asks for; None while no submit is pending.
enum class JobFormAction : std::uint8_t { Interviews = 0, SaveJob = 1, None = 3 };

// A blank application of the user: a fresh id, status "pending", nothing else.
JobApplication new_job_application(std::string user_id);

// The salary field's value as a decimal number (sign, digits, fraction, exponent, inf or nan; nothing around
// it); 0 when it does not read as one.
double read_salary(std::string_view text);

// A salary with two decimals, "0.00" when absent.
std::string salary_text(const std::optional<double>& salary);

// Loads the stored job `job_id` into the form: its record and its posting text (trimmed), each only when stored.
// A blank id loads nothing. True when something was loaded; a failure is logged and shown in the toast.
ui::Task<bool> load_job_application(std::string job_id, ui::Form<JobApplication> record,
                                    ui::Signal<std::string> raw_job, ui::Signal<qm_toast::ToastState> toast);

// The save the submit starts: the record and posting text as they are at the submit, as the user `user_id`,
// written once the saves of the same job submitted before it are done (its turn at `guard`); then the toast, and
// for Interviews the job's interviews page, for SaveJob on a new job a blank form (unless the form has moved on
// to another job meanwhile). A failed save stays on the form.
ui::Task<> job_form_action(std::string user_id, ui::Signal<qm_toast::ToastState> toast, ui::Form<JobApplication> record,
                           ui::Signal<std::string> raw_job, bool adding_job, JobFormAction action,
                           app::common::WriteGuard guard);

struct AddEditJobApplicationProps {
    std::string job_id;
    bool operator==(const AddEditJobApplicationProps&) const = default;
};

ui::Node AddEditJobApplicationContent(const AddEditJobApplicationProps& props);

}  // namespace app::parts::job_application
