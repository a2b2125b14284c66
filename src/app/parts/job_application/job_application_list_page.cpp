/*
 * Describes the job list to the shared list code instead of building the page itself. JobList
 * supplies the query, log names, columns and row markup as static members, and kJobColumns says
 * for each column how its filter looks and which text of a job it tests. JobApplicationListContent
 * only creates the search signal and passes both on.
 */
#include "app/parts/job_application/job_application_list_page.hpp"

#include <charconv>

#include "app/common/shared/route.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/job_application_page.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "app/parts/job_application/web_link.hpp"
#include "operations/job_apps_op.hpp"
#include "records/job_application.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {

namespace {

using app::common::shared::Route;
using Column = list_page::Column<JobApplication>;
using list_page::Compare;

// The shortest plain decimal text that reads back to the same number: 85000, 1234.5, 100000 (never "1e+05").
std::string shortest_text(double number) {
    // Room for the longest such text of a double: a sign and 309 digits, or "-0." and 324 digits.
    char text[330];
    // The fixed format with no precision gives the fewest round-trip digits and no exponent, so
    // 1234.5 stays "1234.5".
    const auto end = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed).ptr;
    // The end pointer marks the length, as to_chars adds no terminating zero.
    return std::string(text, end);
}

// Turns an absent date into empty text, for the filter and the cell alike.
std::string application_date(const JobApplication& job) {
    return job.application_date.value_or("");
}

// An absent salary becomes "0" here, so the filter "0" finds it, though its cell shows "0.00".
std::string requested_salary(const JobApplication& job) {
    return shortest_text(job.requested_salary.value_or(0.0));
}

struct JobList {
    using Row = JobApplication;
    static constexpr auto kId = &JobApplication::job_id;
    static constexpr auto kQuery = &operations::get_job_applications;
    static constexpr std::array kTables = {records::kJobApplicationTable};
    static constexpr list_page::LogNames kLog = {
        "zelvora_desktop_free::app::parts::job_application::job_applica_list_page", "JobApplicationList",
        "Job Applications"};
    // A reference, bound before the array is defined further down. The header's extern declaration
    // makes that possible, as only the array's identity is needed here, not its contents.
    static constexpr const auto& kColumns = kJobColumns;

    static ui::Node row(const list_page::RowProps<JobApplication>& props) {
        using namespace ui::html;
        const JobApplication& job = props.row;
        return tr()(td()(ui::link(Route{app::common::shared::route::JobAppsEditHomeContainer{job.job_id}})
                             .cls("btn btn-sm btn-primary")
                             .attr("data-bs-target", "#newjob")("Edit")),
                    td()(job.company), td()(job.title), td()(status_display_text(job.status)),
                    td()(application_date(job)), td()(web_link(job.job_link, job.job_link)),
                    td().style("text-align: right;")(span().cls("currSign")(salary_text(job.requested_salary))));
    }
};

}  // namespace

// Company, title and link name no comparison and take the default one; the others ask for the
// stored text as it is. Date and salary go through functions because their fields are optional,
// and the salary is also a number. The header's extern declaration gives this constant external
// linkage, which constexpr alone would not.
constexpr std::array<Column, 6> kJobColumns = {
    Column::input("Company", "text", "searchCompany", "Company", &JobApplication::company),
    Column::input("Title", "text", "searchTitle", "Title", &JobApplication::title),
    Column::required_select("Status", "search_status", status_options, &JobApplication::status, Compare::StoredAsIs),
    Column::input("Application Date", "date", "search_app_date", "Application Date", application_date,
                  Compare::StoredAsIs),
    Column::input("Job Link", "text", "search_job_link", "Job Link", &JobApplication::job_link),
    Column::input("Requested Salary", "number", "search_salary", "Requested Salary", requested_salary,
                  Compare::StoredAsIs),
};

ui::Node JobApplicationListContent() {
    return list_page::list_content<JobList>(ui::use_signal(std::string()));
}

}  // namespace app::parts::job_application
