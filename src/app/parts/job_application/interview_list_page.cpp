/*
 * Describes the interview list to the shared list page, which does the work through list_content.
 * The description is a type with static members only: the query to run, the tables the rows draw
 * on, the columns with their filters, and a function that renders one row. Stages and statuses are
 * held as ids in the rows and turned into display text only when a cell is rendered.
 */
#include "app/parts/job_application/interview_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "operations/interview_op.hpp"
#include "operations/interview_stages.hpp"
#include "records/interview.hpp"
#include "records/job_application.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

namespace stages = operations::interview_stages;

using list_page::Compare;
using Column = list_page::Column<InterviewListRow>;

// An unknown stage shows as stored, after from_id has logged it.
std::string stage_text(const std::string& stored) {
    // An id without a known stage gives an empty result here, and the stored text is returned so
    // the cell still shows something.
    const auto stage = stages::from_id(stored);
    return stage ? std::string(stages::display_text(*stage)) : stored;
}

const std::vector<ui::SelectOption>& stage_options() {
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid and later calls reuse the same list. The option value is the stage id, because
    // the column reads the stored stage and not its display text.
    static const std::vector<ui::SelectOption> options = [] {
        std::vector<ui::SelectOption> all;
        for (const auto& choice : stages::kInterviewStages)
            all.push_back({std::string(choice.id), std::string(choice.display_text)});
        return all;
    }();
    return options;
}

// Every member is static and list_content takes the type as a template argument, so no object of
// it is made. The select columns name functions and not lists, which lets the column array be a
// compile-time constant although the options are built at run time.
struct InterviewList {
    using Row = InterviewListRow;
    static constexpr auto kId = &InterviewListRow::interview_id;
    static constexpr auto kQuery = &operations::select_interview_list;
    // Its rows show their job's company, title and status too.
    static constexpr std::array kTables = {records::kInterviewTable, records::kJobApplicationTable};
    static constexpr list_page::LogNames kLog = {
        "zelvora_desktop_free::app::parts::job_application::interview_list_page", "InterviewListContent", "Interviews"};
    // The status id and the application date are compared as stored.
    static constexpr std::array<Column, 6> kColumns = {
        Column::input("Interview Date", "date", "search_inter_date", "Interview Date", &Row::interview_date),
        Column::select("Stage", "search_stage", stage_options, &Row::stage),
        Column::input("Company", "text", "searchCompany", "Company", &Row::company),
        Column::input("Title", "text", "searchTitle", "Title", &Row::title),
        Column::select("Status", "search_status", status_options, &Row::status, Compare::StoredAsIs),
        Column::input("Application Date", "date", "search_app_date", "Application Date", &Row::application_date,
                      Compare::StoredAsIs),
    };

    // The cells must follow the order of kColumns, after a leading cell for the edit link. The
    // link carries the interview's id to the edit page.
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
