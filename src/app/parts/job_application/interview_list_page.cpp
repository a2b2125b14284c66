#include "app/parts/job_application/interview_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "operations/interview_op.hpp"
#include "operations/interview_stages.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

namespace stages = operations::interview_stages;

enum class Control : std::uint8_t { DateInput, TextInput, StageSelect, StatusSelect };

using list_page::Compare;

struct Column {
    const char* caption;
    Control control;
    const char* id;
    const char* placeholder;  // nullptr: none
    std::string InterviewListRow::*field;
    Compare compare;  // the status id and the application date are compared as stored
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

// The list's load, for the shared search.
struct InterviewRows {
    using Row = InterviewListRow;
    static constexpr auto kQuery = &operations::interview_op::select_interview_list;
    static constexpr std::string_view kModule =
        "zelvora_desktop_free::app::parts::job_application::interview_list_page";
    static constexpr std::string_view kFunction = "InterviewListContent";
    static constexpr std::string_view kRows = "Interviews";
};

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
    switch (column.control) {
        case Control::StageSelect:
        case Control::StatusSelect:
            // The select keeps the user's choice; its value is not bound to the filter.
            return th()(column.caption,
                        select().cls("form-select").id(column.id).on_change([filter](const ui::Event& e) {
                            filter.set(e.value);
                        })(column.control == Control::StageSelect ? stage_options() : status_options()));
        case Control::DateInput:
        case Control::TextInput:
            break;
    }
    return list_page::filter_input(column.caption, column.control == Control::DateInput ? "date" : "text", column.id,
                                   column.placeholder, filter);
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

ui::Node InterviewListContent() {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto search = ui::use_signal(std::string());
    const auto rows = list_page::use_searched_rows<InterviewRows>(search, user_id);
    const auto& filters = list_page::use_filters<kColumns.size()>();

    auto header = tr()(th()("Edit"));
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        header(filter_control(kColumns[i], filters[i]));
    const auto lowered = list_page::read_filters(filters);
    std::vector<const InterviewListRow*> shown;
    for (const InterviewListRow& row : rows.get())
        if (list_page::passes(row, kColumns, lowered))
            shown.push_back(&row);
    return list_page::list_layout(search, std::move(header), shown.size(),
                                  [&](std::size_t i) { return ui::component(interview_row, RowProps{*shown[i]}); });
}

}  // namespace app::parts::job_application
