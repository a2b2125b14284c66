/*
 * Builds the job list table: a header row of filters, then one row for each loaded application
 * that passes them. The search text and user id drive the load through JobRows. The six filter
 * signals then narrow those rows on each render, without being part of the load's arguments.
 * JobApplicationListContent ties this together: it reads the signals into a JobRowFilter, gathers
 * the passing jobs and hands the list layout a callback that builds row i.
 */
#include "app/parts/job_application/job_applica_list_page.hpp"

#include <array>
#include <charconv>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/job_applica_page.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "app/parts/job_application/web_link.hpp"
#include "operations/job_apps_op.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {

namespace {

using app::common::shared::Route;

// The shortest plain decimal text that reads back to the same number: 85000, 1234.5, 100000 (never "1e+05").
std::string shortest_text(double number) {
    // Room for the longest such text of a double: a sign and 309 digits, or "-0." and 324 digits.
    char text[330];
    // Without a precision argument to_chars picks the fewest digits that round-trip, and the fixed
    // format rules out an exponent. The buffer holds the longest result, so only the end pointer
    // is taken.
    const auto end = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed).ptr;
    // to_chars writes no terminating zero, so the string is built from the range.
    return std::string(text, end);
}

// The list's load, for the shared search.
struct JobRows {
    using Row = JobApplication;
    static constexpr auto kQuery = &operations::job_apps_op::get_job_applications;
    static constexpr std::string_view kModule =
        "zelvora_desktop_free::app::parts::job_application::job_applica_list_page";
    static constexpr std::string_view kFunction = "JobApplicationList";
    static constexpr std::string_view kRows = "Job Applications";
};

struct RowProps {
    JobApplication job;
    // Compares the whole job, so a change in any of its compared fields makes the props differ.
    bool operator==(const RowProps&) const = default;
};

// The status cell shows a display text and the salary cell two decimals, while the filters test
// the stored status and the shortest salary text. An absent salary shows as "0.00" but is filtered
// as "0".
ui::Node job_row(const RowProps& props) {
    using namespace ui::html;
    const JobApplication& job = props.job;
    return tr()(td()(ui::link(Route{app::common::shared::route::JobAppsEditHomeContainer{job.job_id}})
                         .cls("btn btn-sm btn-primary")
                         .attr("data-bs-target", "#newjob")("Edit")),
                td()(job.company), td()(job.title), td()(status_display_text(job.status)),
                td()(job.application_date.value_or("")), td()(web_link(job.job_link, job.job_link)),
                td().style("text-align: right;")(span().cls("currSign")(salary_text(job.requested_salary))));
}

ui::Node status_filter(const ui::Signal<std::string>& filter) {
    using namespace ui::html;
    std::vector<ui::Node> options;
    // The empty value is contained in every status, so choosing this option lifts the filter.
    options.push_back(option().attr("value", ""));
    // The value is the status id, because the filter is compared with the stored status; the user
    // sees only the status text.
    for (const ApplicationStatus status : kApplicationStatuses)
        options.push_back(option().attr("value", std::string(status_id(status)))(status_text(status)));
    return th()("Status", select()
                              .cls("form-select")
                              .id("search_status")
                              .attr("required", "true")
                              .value(filter.get())
                              .on_change([filter](const ui::Event& e) { filter.set(e.value); })(std::move(options)));
}

}  // namespace

JobRowFilter::JobRowFilter(const JobListFilters& filters)
    : company_(filters.company),
      title_(filters.title),
      status_(filters.status),
      application_date_(filters.application_date),
      job_link_(filters.job_link),
      requested_salary_(filters.requested_salary) {}

// A job must pass all six filters. An absent date counts as empty text, so no typed date matches
// it. The salary is formatted only when its filter is filled in, which spares a conversion per
// row. Matching is by containment: "50" finds 85000, and "0" finds a job without a salary as well
// as 100000.
bool JobRowFilter::passes(const JobApplication& job) const {
    using list_page::Compare;
    return company_.passes(job.company, Compare::BothLowered) && title_.passes(job.title, Compare::BothLowered) &&
           job_link_.passes(job.job_link, Compare::BothLowered) && status_.passes(job.status, Compare::StoredAsIs) &&
           application_date_.passes(job.application_date.value_or(""), Compare::StoredAsIs) &&
           (requested_salary_.blank() ||
            requested_salary_.passes(shortest_text(job.requested_salary.value_or(0.0)), Compare::StoredAsIs));
}

ui::Node JobApplicationListContent() {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto search = ui::use_signal(std::string());
    const auto jobs = list_page::use_searched_rows<JobRows>(search, user_id);
    const auto& filters = list_page::use_filters<6>();
    // The names bind by position, so this order alone decides which signal belongs to which
    // column.
    const auto& [company, title, status, application_date, job_link, requested_salary] = filters;

    auto header = tr()(
        th()("Edit"), list_page::filter_input("Company", "text", "searchCompany", "Company", company),
        list_page::filter_input("Title", "text", "searchTitle", "Title", title), status_filter(status),
        list_page::filter_input("Application Date", "date", "search_app_date", "Application Date", application_date),
        list_page::filter_input("Job Link", "text", "search_job_link", "Job Link", job_link),
        list_page::filter_input("Requested Salary", "number", "search_salary", "Requested Salary", requested_salary));

    // Filled by position in the member order of JobListFilters. All six are strings, so a swapped
    // pair would still compile and test the wrong field.
    const JobRowFilter filter(
        {company.get(), title.get(), status.get(), application_date.get(), job_link.get(), requested_salary.get()});
    std::vector<const JobApplication*> shown;
    for (const JobApplication& job : jobs.get())
        if (filter.passes(job))
            shown.push_back(&job);
    // The index counts the filtered jobs, not the loaded ones, so it goes through the pointers. A
    // job is copied only here, into the props of its row.
    return list_page::list_layout(search, std::move(header), shown.size(),
                                  [&](std::size_t i) { return ui::component(job_row, RowProps{*shown[i]}); });
}

}  // namespace app::parts::job_application
