#include "app/parts/job_application/interview_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "operations/interview_op.hpp"
#include "operations/interview_stages.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/lower_case.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::interview_list_page";
constexpr std::string_view kFunction = "InterviewListContent";

namespace stages = operations::interview_stages;

enum class Control : std::uint8_t { DateInput, TextInput, StageSelect, StatusSelect };

// How a column's filter is compared: both sides in lower case, or the stored text as it is with the filter in
// lower case (the status id and the application date).
enum class Compare : std::uint8_t { BothLowered, StoredAsIs };

struct Column {
    const char* caption;
    Control control;
    const char* id;
    const char* placeholder;  // nullptr: none
    std::string InterviewListRow::*field;
    Compare compare;
};

constexpr std::array<Column, 6> kColumns = {{
    {"Interview Date", Control::DateInput, "search_inter_date", "Interview Date", &InterviewListRow::interview_date,
     Compare::BothLowered},
    {"Stage", Control::StageSelect, "search_stage", nullptr, &InterviewListRow::stage, Compare::BothLowered},
    {"Company", Control::TextInput, "searchCompany", "Company", &InterviewListRow::company, Compare::BothLowered},
    {"Title", Control::TextInput, "searchTitle", "Title", &InterviewListRow::title, Compare::BothLowered},
    {"Status", Control::StatusSelect, "search_status", nullptr, &InterviewListRow::status, Compare::StoredAsIs},
    {"Application Date", Control::DateInput, "search_app_date", "Application Date", &InterviewListRow::application_date,
     Compare::StoredAsIs},
}};

using Filters = std::array<ui::Signal<std::string>, kColumns.size()>;

bool passes(const InterviewListRow& row, const Filters& filters) {
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const std::string& stored = row.*kColumns[i].field;
        const std::string& filter = filters[i].get();
        const bool found = kColumns[i].compare == Compare::BothLowered
                               ? qm_string_utils::contains_ignoring_case(stored, filter)
                               : stored.find(qm_string_utils::to_lowercase(filter)) != std::string::npos;
        if (!found)
            return false;
    }
    return true;
}

// An unknown stage shows as stored, after from_id has logged it.
std::string stage_text(const std::string& stored) {
    const auto stage = stages::from_id(stored);
    return stage ? std::string(stages::display_text(*stage)) : stored;
}

std::vector<ui::Node> options_with_blank(std::vector<std::pair<std::string_view, std::string_view>> values) {
    using namespace ui::html;
    std::vector<ui::Node> options;
    options.push_back(option().attr("value", "")(""));
    for (const auto& [id, text] : values)
        options.push_back(option().attr("value", std::string(id))(std::string(text)));
    return options;
}

std::vector<ui::Node> stage_options() {
    std::vector<std::pair<std::string_view, std::string_view>> values;
    for (const auto& choice : stages::kInterviewStages)
        values.emplace_back(choice.id, choice.display_text);
    return options_with_blank(std::move(values));
}

std::vector<ui::Node> status_options() {
    std::vector<std::pair<std::string_view, std::string_view>> values;
    for (const auto status : kApplicationStatuses)
        values.emplace_back(status_id(status), status_text(status));
    return options_with_blank(std::move(values));
}

ui::Node filter_control(const Column& column, const ui::Signal<std::string>& filter) {
    using namespace ui::html;
    const auto store = [filter](const ui::Event& e) { filter.set(e.value); };
    switch (column.control) {
        case Control::StageSelect:
        case Control::StatusSelect:
            // The select keeps the user's choice; its value is not bound to the filter.
            return select()
                .cls("form-select")
                .id(column.id)
                .on_change(store)(column.control == Control::StageSelect ? stage_options() : status_options());
        case Control::DateInput:
        case Control::TextInput:
            break;
    }
    return input()
        .cls("form-control")
        .id(column.id)
        .attr("type", column.control == Control::DateInput ? "date" : "text")
        .attr("placeholder", column.placeholder)
        .value(filter.get())
        .on_input(store);
}

struct RowProps {
    InterviewListRow row;
    bool operator==(const RowProps&) const = default;
};

ui::Node interview_row(const RowProps& props) {
    using namespace ui::html;
    const InterviewListRow& r = props.row;
    return tr()(td()(ui::link(app::common::shared::Route{
                                  app::common::shared::route::InterviewEditHomeContainer{r.interview_id}})
                         .cls("btn btn-sm btn-primary")
                         .attr("data-bs-target", "#newjob")("Edit")),
                td()(r.interview_date), td()(stage_text(r.stage)), td()(r.company), td()(r.title),
                td()(std::string(status_display_text(r.status))), td()(r.application_date));
}

}  // namespace

ui::Task<bool> load_interview_list(std::string search, std::string user_id,
                                   ui::Signal<std::vector<InterviewListRow>> rows) {
    if (qm_string_utils::trim(search).empty())
        co_return false;
    auto found = co_await ui::background(&operations::interview_op::select_interview_list, search, user_id);
    if (found.is_error()) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "Error retriving Interviews. Error: " + found.error().text(); });  // sic
        co_return false;
    }
    rows.set(std::move(found).value());
    co_return true;
}

ui::Node InterviewListContent() {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto search = ui::use_signal(std::string());
    const auto rows = ui::use_signal(std::vector<InterviewListRow>());
    const auto& filters = ui::use_hook([] {
        return Filters{ui::Signal(std::string()), ui::Signal(std::string()), ui::Signal(std::string()),
                       ui::Signal(std::string()), ui::Signal(std::string()), ui::Signal(std::string())};
    });
    ui::use_resource<bool>(
        [](ui::Signal<std::string> text, std::string user, ui::Signal<std::vector<InterviewListRow>> found) {
            return load_interview_list(text.get(), std::move(user), found);
        },
        search, user_id, rows);

    auto header = tr()(th()("Edit"));
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        header(th()(kColumns[i].caption, filter_control(kColumns[i], filters[i])));
    std::vector<ui::Node> shown;
    for (const InterviewListRow& row : rows.get())
        if (passes(row, filters))
            shown.push_back(ui::component(interview_row, RowProps{row}).key(row.interview_id));

    return div().cls("container mt-4")(
        div().cls("row mb-5")(div().cls("col-md-6")(
            input()
                .cls("form-control")
                .attr("placeholder", "Start typing to search ...")
                .on_input([search](const ui::Event& e) { search.set(std::string(qm_string_utils::trim(e.value))); }))),
        div().cls("table-responsive-sm")(
            table().cls("table table-bordered")(thead()(std::move(header)), tbody()(std::move(shown)))));
}

}  // namespace app::parts::job_application
