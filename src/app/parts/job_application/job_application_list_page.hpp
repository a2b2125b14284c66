#pragma once

#include <array>

#include "app/parts/job_application/list_columns.hpp"
#include "records/job_application.hpp"
#include "ui/node.hpp"

// The job list: a search that loads the user's applications, then column filters that narrow what was loaded.
namespace app::parts::job_application {

using records::JobApplication;

// The six filtered columns: each filter, lower-cased, must be contained in the company, title or link
// lower-cased, in the stored status and date, and in the salary's shortest decimal text ("0" when absent).
extern const std::array<list_page::Column<JobApplication>, 6> kJobColumns;

ui::Node JobApplicationListContent();

}  // namespace app::parts::job_application
