#include "app/parts/job_application/interview_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "operations/interview_op.hpp"
#include "operations/interview_stages.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

namespace stages = operations::interview_stages;

using list_page::Compare;
using list_page::Control;

// An unknown stage shows as stored, after from_id has logged it.
std::string stage_text(const std::string& stored) {
    const auto stage = stages::from_id(stored);
    return stage ? std::string(stages::display_text(*stage)) : stored;
}

const std::vector<ui::SelectOption>& stage_options() {
    static const std::vector<ui::SelectOption> options = [] {
        std::vector<ui::SelectOption> all;
        for (const auto& choice : stages::kInterviewStages)
            all.push_back({std::string(choice.id), std::string(choice.display_text)});
        return all;
    }();
    return options;
}

struct InterviewList {
    using Row = InterviewListRow;
    static constexpr auto kQuery = &operations::interview_op::select_interview_list;
    static constexpr std::string_view kModule =
        "zelvora_desktop_free::app::parts::job_application::interview_list_page";
    static constexpr std::string_view kFunction = "InterviewListContent";
    static constexpr std::string_view kRows = "Interviews";
    // The status id and the application date are compared as stored.
    static constexpr std::array<list_page::Column<InterviewListRow>, 6> kColumns = {{
        {.caption = "Interview Date",
         .id = "search_inter_date",
         .type = "date",
         .placeholder = "Interview Date",
         .cell = &InterviewListRow::interview_date},
        {.caption = "Stage",
         .id = "search_stage",
         .control = Control::Select,
         .options = stage_options,
         .cell = &InterviewListRow::stage},
        {.caption = "Company",
         .id = "searchCompany",
         .type = "text",
         .placeholder = "Company",
         .cell = &InterviewListRow::company},
        {.caption = "Title",
         .id = "searchTitle",
         .type = "text",
         .placeholder = "Title",
         .cell = &InterviewListRow::title},
        {.caption = "Status",
         .id = "search_status",
         .control = Control::Select,
         .options = status_options,
         .cell = &InterviewListRow::status,
         .compare = Compare::StoredAsIs},
        {.caption = "Application Date",
         .id = "search_app_date",
         .type = "date",
         .placeholder = "Application Date",
         .cell = &InterviewListRow::application_date,
         .compare = Compare::StoredAsIs},
    }};
    static constexpr auto kKey = &InterviewListRow::interview_id;

    static ui::Node row(const list_page::RowProps<InterviewListRow>& props) {
        using namespace ui::html;
        const InterviewListRow& r = props.row;
        return tr()(td()(ui::link(app::common::shared::Route{
                                      app::common::shared::route::InterviewEditHomeContainer{r.interview_id}})
                             .cls("btn btn-sm btn-primary")
                             .attr("data-bs-target", "#newjob")("Edit")),
                    td()(r.interview_date), td()(stage_text(r.stage)), td()(r.company), td()(r.title),
                    td()(std::string(status_display_text(r.status))), td()(r.application_date));
    }
};

}  // namespace

ui::Node InterviewListContent() {
    return list_page::list_content<InterviewList>(ui::use_signal(std::string()));
}

}  // namespace app::parts::job_application
