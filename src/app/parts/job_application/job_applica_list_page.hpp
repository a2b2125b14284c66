#pragma once

#include <string>
#include <vector>

#include "dot/orm/job_application.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// The job list: a search that loads the user's applications, then column filters that narrow what was loaded.
namespace app::parts::job_application {

using dot::orm::job_application::JobApplication;

// The texts of the six column filters, as typed.
struct JobListFilters {
    std::string company;
    std::string title;
    std::string status;
    std::string application_date;
    std::string job_link;
    std::string requested_salary;
};

// Whether a loaded application passes every filter: each filter, lower-cased, is contained in the company, title
// or link lower-cased, in the stored status and date, and in the salary's shortest decimal text ("0" when
// absent).
bool passes_job_filters(const JobApplication& job, const JobListFilters& filters);

// The list load: a blank search runs no query and keeps the list; a failure is logged and keeps it too.
ui::Task<bool> load_job_list(std::string search, std::string user_id, ui::Signal<std::vector<JobApplication>> jobs);

ui::Node JobApplicationListContent();

}  // namespace app::parts::job_application
