/*
 * Runs the two pages that edit interviews, all those of one job or a single one by id. A page sets
 * up a working copy, starts a load that merges stored interviews into it, and renders a form from
 * interview_form.cpp for its entries. A button's click records an action, and the submit that
 * follows reads it, resets it and either adds an interview or starts a save. Loading a job's
 * interviews and saving each wait for the area's turn and hold it to the end, so neither sees the
 * other half done.
 */
#include "app/parts/job_application/interview_page.hpp"

#include "app/common/entry_writes.hpp"
#include "app/common/form_copy.hpp"
#include "app/common/shared/ui_state.hpp"
#include "operations/interview_op.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast.hpp"
#include "records/interview.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "utils/diagnostic_form.hpp"

namespace app::parts::job_application {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::interview_page";
constexpr std::string_view kJobFunction = "EditInterviewsContent";
constexpr std::string_view kByIdFunction = "EditInterviewContentById";

using qm_toast::show_working;
using qm_toast::ToastKind;

// Saves the changed entries and reports once for all of them. One failed write does not stop the
// others, and the toast is chosen from the totals after the loop.
ui::Task<> save_interviews(InterviewCopy interviews) {
    // The list is fixed before the wait for the turn: an entry first changed after this point is
    // left for the next save. Without changes the task ends with no toast.
    const auto keys = interviews.changed_keys();
    if (keys.empty())
        co_return;
    if (interviews.shown())
        show_working(interviews.toast);

    // One interview after another, each as it stands when the save's turn comes: a removal of one of their
    // interviewers runs wholly before or after them, and a read of the interviews (a list opened meanwhile) finds
    // all of them written or none.
    const auto turn = co_await app::common::area_turn(interviews);
    // Failures outrank successes in the report: if one of three interviews fails and the others
    // write one row each, errors is 1 and rows is 2, and the error toast is shown although two
    // were saved.
    std::size_t errors = 0;
    std::uint64_t rows = 0;
    for (const auto& key : keys) {
        // Passes on the turn already held, so the writes of the loop share it.
        const auto written = co_await app::common::write_in_turn<InterviewStore>(interviews, key, std::nullopt, turn);
        using End = app::common::WriteAnswer::End;
        if (written.end == End::Failed) {
            ++errors;
            qm_logger::log(qm_logger::kError, kModule, kJobFunction,
                           [&] { return "Error saving interviews. Error :" + written.error; });
        } else if (written.end == End::Nothing) {
            // Raises neither total. If all the writes end this way, both stay 0 and the caution
            // about saving the job is shown.
            qm_logger::log(qm_logger::kWarning, kModule, kJobFunction, [] { return "Nothing was saved!"; });
        } else {
            rows += written.rows;
        }
    }

    // The outcome. The page's interviews stay while it shows them (none is deleted, and another job's are another
    // working copy), so the save found each one.
    if (errors > 0)
        app::common::show_failure(interviews, "Error saving Interview");
    else if (rows > 0)
        app::common::show_on_page(interviews, "Interview successfuly saved (Code: " + std::to_string(rows) + ")",
                                  ToastKind::Success);  // sic
    else
        app::common::show_on_page(interviews, "Nothing was updated. You may need to save the Job first.",
                                  ToastKind::Caution);
}

// The submit handler of both pages: the action of the pressed button, a visible toast hidden, one task.
ui::Handler submit_handler(InterviewPage page, std::string user_id, std::string job_id,
                           ui::Signal<InterviewFormAction> action, InterviewCopy interviews) {
    // Captures everything by value, since the handler runs long after this function has returned.
    return [=](const ui::Event&) {
        // Must be read before the reset below, or the pressed button would be lost.
        const InterviewFormAction pressed = action.peek();
        qm_toast::hide_toast(interviews.toast);
        // Reset before the work starts, so a later submit that no button announced finds Handled
        // and does nothing.
        action.set(InterviewFormAction::Handled);
        submit_interviews(page, user_id, job_id, pressed, interviews);
    };
}

// A button's click handler runs before the form's submit event, so the action is in place when
// submit_handler reads it. If a required field blocks the submit, the value stays set until the
// next button overwrites it.
ui::Handler set_action(ui::Signal<InterviewFormAction> action, InterviewFormAction value) {
    return [action, value](const ui::Event&) { action.set(value); };
}

}  // namespace

// Reads and merges under one turn. The result is true only when a read was merged; a blank id and
// a failed read both give false and leave the entries alone.
ui::Task<bool> load_job_interviews(std::string job_id, std::string user_id, InterviewCopy interviews) {
    if (qm_string_utils::trim(job_id).empty())
        co_return false;
    // Taken before the read and held until the merge is done. Otherwise a save could land between
    // the two, and the merge would bring in rows older than what was just written.
    const auto turn = co_await app::common::area_turn(interviews);
    auto loaded = co_await ui::background(&operations::select_interviews_by_job, job_id, user_id);
    if (loaded.is_error()) {
        // Built once because the log and the toast show the same text.
        const std::string message = "Error retrieving interviews. Error: " + loaded.error().text();
        qm_logger::log(qm_logger::kError, kModule, kJobFunction, [&] { return message; });
        qm_toast::show_load_failure(interviews.toast, message);
        co_return false;
    }
    app::common::merge_loaded<InterviewStore>(interviews, std::move(loaded).value(), turn);
    co_return true;
}

// Supplies the reading and the error report, and leaves the rest of the load to load_entry.
ui::Task<bool> load_interview_by_id(std::string interview_id, std::string user_id, InterviewCopy interviews) {
    qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction,
                   [&] { return "Inside Async. Interview: " + interview_id; });
    // Keeps its own copies of the toast and the id, because interview_id is moved away in the call
    // at the end while this may still need it for the message.
    const auto failed = [toast = interviews.toast, interview_id](const std::string& error) {
        const std::string message = "Error retrieving interview ID '" + interview_id + "'. Error: " + error;
        qm_logger::log(qm_logger::kError, kModule, kByIdFunction, [&] { return message; });
        qm_toast::show_load_failure(toast, message);
    };
    // Captures nothing and takes its strings by value, so it does not depend on this coroutine's
    // variables wherever it is run.
    const auto read = [](std::string id, std::string user) {
        // Has three outcomes: an error, a success without an interview, and a success with one.
        // Only the last holds a record, so both levels are checked before the user id is set.
        auto loaded = operations::select_interview_by_id(id);
        qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction, [&] {
            if (loaded.is_error())
                return "Returned from db Err(" + utils::diagnostic_form::quoted(loaded.error().text()) + ")";
            if (!loaded.value())
                return std::string("Returned from db Ok(None)");
            return "Returned from db Ok(Some(" + records::diagnostic_form(**loaded) + "))";
        });
        // Saved as the signed-in user's: another user's interview is no row to update.
        if (loaded.has_value() && loaded.value())
            loaded.value()->user_id = std::move(user);
        return loaded;
    };
    co_return co_await app::common::load_entry<InterviewStore>(interviews, failed, read, std::move(interview_id),
                                                               std::move(user_id));
}

// Acts on the action that submit_handler has already read and reset. An added interview exists
// only in the working copy until a Save.
void submit_interviews(InterviewPage page, std::string user_id, std::string job_id, InterviewFormAction action,
                       InterviewCopy interviews) {
    switch (action) {
        case InterviewFormAction::Add:
            // The single page has no job id to give a new interview, so an Add from it is dropped.
            if (page != InterviewPage::JobInterviews)
                return;
            qm_logger::log(qm_logger::kVerbose, kModule, kJobFunction, [] { return "Action: ADD"; });
            interviews.add(operations::new_interview(std::move(user_id), std::move(job_id)));
            return;
        case InterviewFormAction::Save:
            // The save is started as a task of its own, so this function returns before anything
            // is written; the outcome reaches the user through the toast.
            ui::spawn_lasting(save_interviews(interviews));
            return;
        case InterviewFormAction::Handled:
            return;
    }
}

// Renders one form per interview of the job. The submit buttons sit in one surrounding form, so a
// required field left empty in one interview blocks the submit for all of them.
ui::Node EditInterviewsContent(const EditInterviewsProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    // The interviews of the job the page shows, wherever they were saved; another job's in the same page are another
    // working copy.
    const auto interviews = app::common::use_working_copy<Interview>(
        app::common::area_of(InterviewStore::kTable, user_id),
        [job_id = props.job_id](const Interview& interview) { return interview.job_id == job_id; }, props.job_id);
    // Starts as Handled so that nothing is added or saved until a button has set an action.
    const auto action = ui::use_signal(InterviewFormAction::Handled);
    // A new job id at a later render (the page reached for another job) loads that job.
    ui::use_resource<bool>(load_job_interviews, props.job_id, user_id, interviews);
    const auto& entries = interviews.entries.get();
    // The contacts are asked for only once there is an entry. For a job without interviews that
    // happens when the first one is added.
    const auto interviewers = use_interviewer_choices(user_id, !entries.empty());

    std::vector<ui::Node> forms;
    // Keyed by the entry, so an interview keeps its form's elements when others are added or
    // merged in around it.
    for (const auto& entry : entries)
        forms.push_back(ui::component(AddEditInterviewContent, InterviewFormProps{interviews, entry.key, interviewers})
                            .key(entry.key));

    return div().cls("form-container body-main")(
        form()
            .id("interviewForm")
            .on_submit(submit_handler(InterviewPage::JobInterviews, user_id, props.job_id, action, interviews))(
                div().cls("container mb-3")(std::move(forms)),
                div().cls("text-center")(
                    // No type: it submits the form, so the date of every form is required first.
                    div().cls("text-left mb-4")(
                        button()
                            .cls("btn btn-primary")
                            .attr("name", "add_job")
                            .on_click(set_action(action, InterviewFormAction::Add))("➕ Add Interview")),
                    button()
                        .cls("btn btn-primary w-100")
                        .attr("name", "submit")
                        .attr("type", "submit")
                        .on_click(set_action(action, InterviewFormAction::Save))("Save"))),
        ui::component(qm_toast::Toast, qm_toast::ToastProps{interviews.toast}));
}

// Shows a form from the first render, before the load has answered, by starting the working copy
// with a placeholder entry.
ui::Node EditInterviewContentById(const EditInterviewByIdProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction, [&] { return "Interview: " + props.interview_id; });
    // A new interview without a job, given the id of the page. InterviewStore::key_of takes that
    // id as the key, so the placeholder and the loaded interview share one key.
    const auto placeholder = [&] {
        Interview interview = operations::new_interview(user_id, std::string());
        interview.interview_id = props.interview_id;
        return interview;
    };
    // Another interview in the same page is another working copy, that interview's from its first moment.
    const auto interviews = app::common::use_form_copy(app::common::area_of(InterviewStore::kTable, user_id),
                                                       placeholder(), props.interview_id);
    const auto action = ui::use_signal(InterviewFormAction::Handled);
    // A new id at a later render (the page reached for another interview) loads that one.
    ui::use_resource<bool>(
        [](std::string id, std::string user, InterviewCopy copy) {
            // The id is logged before it is moved into the load. The lambda is not a coroutine
            // itself; it returns the task of load_interview_by_id, which holds its own copies of
            // the strings.
            qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction,
                           [&] { return "Inside Resource. Interview: " + id; });
            return load_interview_by_id(std::move(id), std::move(user), copy);
        },
        props.interview_id, user_id, interviews);
    // Always true here, because this page shows its form at every render.
    const auto interviewers = use_interviewer_choices(user_id, true);

    // The submit handler gets an empty job id, which is never used: only Save is offered here, and
    // submit_interviews drops an Add from this page.
    return div().cls("form-container mt-4")(
        form()
            .id("InterviewForm")
            .on_submit(submit_handler(InterviewPage::SingleInterview, user_id, std::string(), action, interviews))(
                div().cls("container mb-3")(ui::component(
                    AddEditInterviewContent,
                    InterviewFormProps{interviews, app::common::form_entry(interviews).key, interviewers})),
                button()
                    .cls("btn btn-primary  w-100")
                    .attr("name", "submit save_interview")
                    .attr("type", "submit")
                    .on_click(set_action(action, InterviewFormAction::Save))("Save Interview")),
        ui::component(qm_toast::Toast, qm_toast::ToastProps{interviews.toast}));
}

}  // namespace app::parts::job_application
