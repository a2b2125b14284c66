#pragma once

#include <string>
#include <vector>

#include "app/parts/job_application/list_page.hpp"
#include "records/job_application.hpp"
#include "ui/node.hpp"

// The job list: a search that loads the user's applications, then column filters that narrow what was loaded.
namespace app::parts::job_application {

using dot::orm::job_application::JobApplication;

// The texts of the six column filters, as typed.
struct JobListFilters {
    std::string company{};
    std::string title{};
    std::string status{};
    std::string application_date{};
    std::string job_link{};
    std::string requested_salary{};
};

// The filters as a test of loaded applications: each filter, lower-cased, must be contained in the company,
// title or link lower-cased, in the stored status and date, and in the salary's shortest decimal text ("0" when
// absent). The filters are lower-cased once, not per row.
class JobRowFilter {
public:
    explicit JobRowFilter(const JobListFilters& filters);
    [[nodiscard]] bool passes(const JobApplication& job) const;

private:
    list_page::CellFilter company_;
    list_page::CellFilter title_;
    list_page::CellFilter status_;
    list_page::CellFilter application_date_;
    list_page::CellFilter job_link_;
    list_page::CellFilter requested_salary_;
};

ui::Node JobApplicationListContent();

}  // namespace app::parts::job_application
