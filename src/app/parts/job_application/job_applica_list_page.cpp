#include "app/parts/job_application/job_applica_list_page.hpp"

#include <charconv>

#include "app/common/shared/route.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/job_applica_page.hpp"
#include "app/parts/job_application/web_link.hpp"
#include "operations/job_apps_op.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {

namespace {

using app::common::shared::Route;
using list_page::Compare;
using list_page::Control;

// The shortest plain decimal text that reads back to the same number: 85000, 1234.5, 100000 (never "1e+05").
std::string shortest_text(double number) {
    // Room for the longest such text of a double: a sign and 309 digits, or "-0." and 324 digits.
    char text[330];
    const auto end = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::string application_date(const JobApplication& job) {
    return job.application_date.value_or("");
}

std::string requested_salary(const JobApplication& job) {
    return shortest_text(job.requested_salary.value_or(0.0));
}

struct JobList {
    using Row = JobApplication;
    static constexpr auto kQuery = &operations::job_apps_op::get_job_applications;
    static constexpr std::string_view kModule =
        "zelvora_desktop_free::app::parts::job_application::job_applica_list_page";
    static constexpr std::string_view kFunction = "JobApplicationList";
    static constexpr std::string_view kRows = "Job Applications";
    static constexpr const auto& kColumns = kJobColumns;
    static constexpr auto kKey = &JobApplication::job_id;

    static ui::Node row(const list_page::RowProps<JobApplication>& props) {
        using namespace ui::html;
        const JobApplication& job = props.row;
        return tr()(td()(ui::link(Route{app::common::shared::route::JobAppsEditHomeContainer{job.job_id}})
                             .cls("btn btn-sm btn-primary")
                             .attr("data-bs-target", "#newjob")("Edit")),
                    td()(job.company), td()(job.title), td()(status_display_text(job.status)),
                    td()(job.application_date.value_or("")), td()(web_link(job.job_link, job.job_link)),
                    td().style("text-align: right;")(span().cls("currSign")(salary_text(job.requested_salary))));
    }
};

}  // namespace

constexpr std::array<list_page::Column<JobApplication>, 6> kJobColumns = {{
    {.caption = "Company",
     .id = "searchCompany",
     .type = "text",
     .placeholder = "Company",
     .cell = &JobApplication::company},
    {.caption = "Title", .id = "searchTitle", .type = "text", .placeholder = "Title", .cell = &JobApplication::title},
    {.caption = "Status",
     .id = "search_status",
     .control = Control::RequiredSelect,
     .options = status_options,
     .cell = &JobApplication::status,
     .compare = Compare::StoredAsIs},
    {.caption = "Application Date",
     .id = "search_app_date",
     .type = "date",
     .placeholder = "Application Date",
     .cell = application_date,
     .compare = Compare::StoredAsIs},
    {.caption = "Job Link",
     .id = "search_job_link",
     .type = "text",
     .placeholder = "Job Link",
     .cell = &JobApplication::job_link},
    {.caption = "Requested Salary",
     .id = "search_salary",
     .type = "number",
     .placeholder = "Requested Salary",
     .cell = requested_salary,
     .compare = Compare::StoredAsIs},
}};

ui::Node JobApplicationListContent() {
    return list_page::list_content<JobList>(ui::use_signal(std::string()));
}

}  // namespace app::parts::job_application
