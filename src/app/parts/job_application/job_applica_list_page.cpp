#include "app/parts/job_application/job_applica_list_page.hpp"

#include <array>
#include <charconv>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/job_applica_page.hpp"
#include "operations/job_apps_op.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/lower_case.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::job_applica_list_page";
constexpr std::string_view kFunction = "JobApplicationList";

using app::common::shared::Route;
using Filter = ui::Signal<std::string>;

// The shortest text that reads back to the same number: 85000, 1234.5.
std::string shortest_text(double number) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return std::string(text, end);
}

bool contains(std::string_view haystack, const std::string& lower_needle) {
    return haystack.find(lower_needle) != std::string_view::npos;
}

bool contains_lowered(std::string_view haystack, const std::string& lower_needle) {
    return lower_needle.empty() || contains(qm_string_utils::to_lowercase(haystack), lower_needle);
}

struct RowProps {
    JobApplication job;
    bool operator==(const RowProps&) const = default;
};

ui::Node job_row(const RowProps& props) {
    using namespace ui::html;
    const JobApplication& job = props.job;
    return tr()(td()(ui::link(Route{app::common::shared::route::JobAppsEditHomeContainer{job.job_id}})
                         .cls("btn btn-sm btn-primary")
                         .attr("data-bs-target", "#newjob")("Edit")),
                td()(job.company), td()(job.title), td()(status_display_text(job.status)),
                td()(job.application_date.value_or("")), td()(a().attr("href", job.job_link)(job.job_link)),
                td().style("text-align: right;")(span().cls("currSign")(salary_text(job.requested_salary))));
}

struct FilterInput {
    const char* header;
    const char* type;
    const char* id;
    const char* placeholder;
};

ui::Node filter_input(const FilterInput& column, const Filter& filter) {
    using namespace ui::html;
    return th()(column.header, input()
                                   .attr("type", column.type)
                                   .cls("form-control")
                                   .id(column.id)
                                   .attr("placeholder", column.placeholder)
                                   .value(filter.get())
                                   .on_input([filter](const ui::Event& e) { filter.set(e.value); }));
}

ui::Node status_filter(const Filter& filter) {
    using namespace ui::html;
    std::vector<ui::Node> options;
    options.push_back(option().attr("value", ""));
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

bool passes_job_filters(const JobApplication& job, const JobListFilters& filters) {
    const auto lower = [](const std::string& filter) { return qm_string_utils::to_lowercase(filter); };
    return contains_lowered(job.company, lower(filters.company)) && contains_lowered(job.title, lower(filters.title)) &&
           contains_lowered(job.job_link, lower(filters.job_link)) && contains(job.status, lower(filters.status)) &&
           contains(job.application_date.value_or(""), lower(filters.application_date)) &&
           contains(shortest_text(job.requested_salary.value_or(0.0)), lower(filters.requested_salary));
}

ui::Task<bool> load_job_list(std::string search, std::string user_id, ui::Signal<std::vector<JobApplication>> jobs) {
    if (qm_string_utils::trim(search).empty())
        co_return false;
    auto found =
        co_await ui::background(&operations::job_apps_op::get_job_applications, std::move(search), std::move(user_id));
    if (found.is_error()) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "Error retriving Job Applications. Error: " + found.error().text(); });  // sic
        co_return false;
    }
    jobs.set(found.release_value());
    co_return true;
}

ui::Node JobApplicationListContent() {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto search = ui::use_signal(std::string());
    const auto jobs = ui::use_signal(std::vector<JobApplication>());
    const auto company = ui::use_signal(std::string());
    const auto title = ui::use_signal(std::string());
    const auto status = ui::use_signal(std::string());
    const auto application_date = ui::use_signal(std::string());
    const auto job_link = ui::use_signal(std::string());
    const auto requested_salary = ui::use_signal(std::string());
    ui::use_resource<bool>([](ui::Signal<std::string> text, std::string user,
                              decltype(jobs) found) { return load_job_list(text.get(), std::move(user), found); },
                           search, user_id, jobs);

    auto header =
        tr()(th()("Edit"), filter_input({"Company", "text", "searchCompany", "Company"}, company),
             filter_input({"Title", "text", "searchTitle", "Title"}, title), status_filter(status),
             filter_input({"Application Date", "date", "search_app_date", "Application Date"}, application_date),
             filter_input({"Job Link", "text", "search_job_link", "Job Link"}, job_link),
             filter_input({"Requested Salary", "number", "search_salary", "Requested Salary"}, requested_salary));

    const JobListFilters filters{company.get(),          title.get(),    status.get(),
                                 application_date.get(), job_link.get(), requested_salary.get()};
    std::vector<ui::Node> rows;
    for (const JobApplication& job : jobs.get())
        if (passes_job_filters(job, filters))
            rows.push_back(ui::component(job_row, RowProps{job}).key(job.job_id));

    return div().cls("container mt-4")(
        div().cls("row mb-5")(div().cls("col-md-6")(
            input()
                .cls("form-control")
                .attr("placeholder", "Start typing to search ...")
                .on_input([search](const ui::Event& e) { search.set(std::string(qm_string_utils::trim(e.value))); }))),
        div().cls("table-responsive-sm")(
            table().cls("table table-bordered")(thead()(std::move(header)), tbody()(std::move(rows)))));
}

}  // namespace app::parts::job_application
