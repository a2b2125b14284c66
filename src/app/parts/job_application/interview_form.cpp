#include "app/parts/job_application/interview_form.hpp"

#include <algorithm>

#include "app/common/shared/ui_state.hpp"
#include "operations/interview_op.hpp"
#include "operations/interview_stages.hpp"
#include "qm_logger/logger.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "utils/diagnostic_form.hpp"

namespace app::parts::job_application {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::interview_page";

namespace stages = operations::interview_stages;

template <typename Value, std::size_t N>
std::vector<ui::Node> choice_options(const std::array<stages::Choice<Value>, N>& choices, const std::string& stored) {
    using namespace ui::html;
    std::vector<ui::Node> options;
    for (const auto& choice : choices)
        options.push_back(option()
                              .attr("value", std::string(choice.id))
                              .selected(choice.id == stored)(std::string(choice.display_text)));
    return options;
}

struct InterviewerRowsProps {
    InterviewList interviews;
    ChangedInterviews changed_interviews;
    ui::Signal<std::vector<Contact>> contacts;
    std::size_t position = 0;
    app::common::WriteGuard guard;
    bool operator==(const InterviewerRowsProps&) const = default;
};

ui::Node AddEditInterviewer(const InterviewerRowsProps& props) {
    using namespace ui::html;
    const auto& list = props.interviews.get();
    if (props.position >= list.size() || !list[props.position].interviewer)
        return {};
    const Interview& interview = list[props.position];
    const auto& contacts = props.contacts.get();
    std::vector<ui::Node> rows;
    for (std::size_t row = 0; row < interview.interviewer->size(); ++row) {
        const std::string& entry = (*interview.interviewer)[row];
        qm_logger::log(qm_logger::kVerbose, kModule, "AddEditInterviewer", [&] {
            return "Interview " + std::to_string(props.position) + ". Interviwer " +  // sic
                   std::to_string(row) + " = '" + utils::diagnostic::quoted(entry) + "'";
        });
        // The select's own value too: a row element that moved to another entry shows that entry, not the
        // choice the user made in it before.
        const bool listed = std::any_of(contacts.begin(), contacts.end(),
                                        [&](const Contact& contact) { return contact.contact_id == entry; });
        auto picker =
            select()
                .cls("form-select mb-3")
                .attr("required", "true")
                .value(listed ? entry : std::string("None"))
                .on_change([props, id = interview.interview_id, row](const ui::Event& e) {
                    auto list_now = props.interviews.peek();
                    auto changed_now = props.changed_interviews.peek();
                    if (interview_edits::pick_interviewer(list_now, changed_now, props.position, id, row, e.value)) {
                        props.interviews.set(std::move(list_now));
                        props.changed_interviews.set(std::move(changed_now));
                    }
                })(contact_options(contacts, entry));
        // A plain button: inside the page's form, Enter in a field must not "click" it.
        auto remove =
            button()
                .cls("btn btn-secundary float-end")  // sic: the class as shipped
                .attr("title", "Delete Interviews")
                .attr("name", "delete")
                .attr("type", "button")
                .on_click([props, id = interview.interview_id, entry, row](const ui::Event&) {
                    ui::spawn(remove_interviewer(props.guard, id, entry, props.interviews, props.position, row));
                })("🗑");
        // Keyed by the contact (and its earlier repeats): when a row goes, the rows after it keep their elements,
        // so a click already on its way still reaches the row the user meant.
        const auto repeats = std::count(interview.interviewer->begin(),
                                        interview.interviewer->begin() + static_cast<std::ptrdiff_t>(row), entry);
        rows.push_back(div()
                           .cls("d-flex gap-1")(label().cls("form-label required-label  col-md-2")("Interviewer:"),
                                                std::move(picker), std::move(remove))
                           .key(entry + "#" + std::to_string(repeats)));
    }
    return fragment(std::move(rows));
}

}  // namespace

ui::Task<bool> load_interviewer_contacts(std::string user_id, ui::Signal<std::vector<Contact>> contacts) {
    auto found = co_await find_contacts(std::string(), std::move(user_id));
    if (found.is_error()) {
        qm_logger::log(qm_logger::kError, kModule, "AddInterviewer",
                       [&] { return "Error retrieving Interviewers. Error: " + found.error().text(); });
        co_return false;
    }
    contacts.set(std::move(found).value());
    co_return true;
}

ui::Task<> remove_interviewer(app::common::WriteGuard guard, std::string interview_id, std::string interviewer_id,
                              InterviewList interviews, std::size_t position, std::size_t row) {
    const auto claim = guard.claim_delete(interview_id + '\n' + std::to_string(row) + '\n' + interviewer_id);
    if (!claim)
        co_return;
    // Only a link of the signed-in user's interview is removed.
    const std::string user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto turn = co_await guard.turn(interview_id);
    const auto naming = interview_edits::rows_naming(interviews.peek(), position, interview_id, interviewer_id);
    if (naming == 0)
        co_return;
    // A link stays stored while another row still names its contact: the page shows it, so the database keeps it.
    if (naming == 1) {
        auto removed = co_await ui::background(&operations::interview_op::remove_interviewer, user_id, interview_id,
                                               interviewer_id);
        if (removed.is_error()) {
            qm_logger::log(qm_logger::kError, kModule, "AddEditInterviewer",
                           [&] { return "Error deleting Interviewer. Error :" + removed.error().text(); });
            co_return;
        }
    }
    auto list = interviews.peek();
    if (interview_edits::drop_interviewer(list, position, interview_id, row, interviewer_id))
        interviews.set(std::move(list));
}

ui::Node AddEditInterviewContent(const InterviewFormProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto contacts = ui::use_signal(std::vector<Contact>());
    ui::use_resource<bool>(load_interviewer_contacts, user_id, contacts);
    qm_logger::log(qm_logger::kVerbose, kModule, "AddEditInterviewContent",
                   [&] { return "Postions: " + std::to_string(props.position); });  // sic

    const auto& list = props.interviews.get();
    if (props.position >= list.size())
        return {};
    const Interview& interview = list[props.position];
    const auto set_text = [props, id = interview.interview_id](std::string Interview::*field) {
        return [props, id, field](const ui::Event& e) {
            auto list_now = props.interviews.peek();
            auto changed_now = props.changed_interviews.peek();
            if (interview_edits::set_field(list_now, changed_now, props.position, id, field, e.value)) {
                props.interviews.set(std::move(list_now));
                props.changed_interviews.set(std::move(changed_now));
            }
        };
    };

    return div().cls("form-container mt-4")(div().cls("row")(
        div().cls("col-md-4")(
            label().cls("form-label required-label").attr("for", "stage")("Interview Stage:"),
            select()
                .cls("form-select")
                .id("stage")
                .attr("name", "statege")  // sic: the name as shipped
                .attr("required", "true")
                .on_change(set_text(&Interview::stage))(choice_options(stages::kInterviewStages, interview.stage))),
        div().cls("col-md-5")(label().cls("form-label required-label").attr("for", "location")("Location:"),
                              select()
                                  .cls("form-select")
                                  .id("location")
                                  .attr("name", "location")
                                  .attr("required", "true")
                                  .on_change(set_text(&Interview::location))(
                                      choice_options(stages::kInterviewLocations, interview.location))),
        div().cls("mb-3 col-md-3")(
            label().cls("form-label required-label")("Interview Date"),
            input()
                .cls("form-control")
                .attr("type", "date")
                .attr("required", "true")
                .value(interview.interview_date)
                .on_change(set_text(&Interview::interview_date))),
        div().cls("mb-3 col-md-12")(
            ui::component(AddEditInterviewer, InterviewerRowsProps{props.interviews, props.changed_interviews, contacts,
                                                                   props.position, props.guard}),
            // A plain button: inside the page's form, Enter in the date field must not "click" it.
            button()
                .cls("btn btn-primary")
                .attr("name", "add_job")
                .attr("type", "button")
                .on_click([props, id = interview.interview_id](const ui::Event&) {
                    auto list_now = props.interviews.peek();
                    if (interview_edits::add_interviewer_row(list_now, props.position, id))
                        props.interviews.set(std::move(list_now));
                })("➕ Add Interviewer"))));
}

}  // namespace app::parts::job_application
