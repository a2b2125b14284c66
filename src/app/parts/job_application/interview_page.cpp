#include "app/parts/job_application/interview_page.hpp"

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

using qm_toast::show_toast;
using qm_toast::show_working;
using qm_toast::ToastKind;
using qm_toast::ToastState;
using Toast = ui::Signal<ToastState>;

ui::Task<> save_interviews(std::string user_id, InterviewList interviews, ChangedInterviews changed_interviews,
                           Toast toast, app::common::WriteGuard guard) {
    // 1. The positions and the interviews they held when the save started.
    const interview_edits::ChangedSet positions = changed_interviews.peek();
    if (positions.empty())
        co_return;
    show_working(toast);
    std::vector<std::pair<std::size_t, std::string>> planned;
    for (const std::size_t position : positions) {
        const auto& list = interviews.peek();
        planned.emplace_back(position, position < list.size() ? list[position].interview_id : std::string());
    }

    // 2. One interview after another, each as it stands when its turn comes: a removal of one of its interviewers
    // runs wholly before or after it. Only what this save wrote leaves the changed set, at once, before a
    // removal waiting for the turn changes the interview.
    std::size_t attempted = 0;
    std::size_t errors = 0;
    std::uint64_t rows = 0;
    const auto unmark = [&](interview_edits::SavedPosition done) {
        changed_interviews.update([&](interview_edits::ChangedSet& changed) {
            interview_edits::unmark_saved(interviews.peek(), changed, {std::move(done)});
        });
    };
    for (const auto& [position, interview_id] : planned) {
        if (interview_id.empty()) {
            unmark({position, std::nullopt});
            continue;
        }
        const auto turn = co_await guard.turn(interview_id);
        const auto at = interview_edits::locate(interviews.peek(), position, interview_id);
        if (!at) {
            unmark({position, std::nullopt});
            continue;
        }
        ++attempted;
        const Interview interview = interviews.peek()[*at];
        const auto written =
            co_await ui::background(&operations::interview_op::create_update_interview, user_id, interview);
        if (written.is_error()) {
            ++errors;
            qm_logger::log(qm_logger::kError, kModule, kJobFunction,
                           [&] { return "Error saving interviews. Error :" + written.error().text(); });
        } else if (written.value() == 0) {
            qm_logger::log(qm_logger::kWarning, kModule, kJobFunction, [] { return "Nothing was saved!"; });
        } else {
            rows += written.value();
            unmark({*at, interview});
        }
    }

    // 3. The outcome; a save that found none of its interviews wrote nothing and has nothing to tell.
    if (errors > 0)
        show_toast(toast, "Error saving Interview", ToastKind::Error);
    else if (rows > 0)
        show_toast(toast, "Interview successfuly saved (Code: " + std::to_string(rows) + ")",
                   ToastKind::Success);  // sic
    else if (attempted > 0)
        show_toast(toast, "Nothing was updated. You may need to save the Job first.", ToastKind::Caution);
    else
        qm_toast::hide_working(toast);
}

// The submit handler of both pages: the action of the pressed button, a visible toast hidden, one task.
ui::Handler submit_handler(InterviewPage page, std::string user_id, std::string job_id,
                           ui::Signal<InterviewFormAction> action, InterviewList interviews,
                           ChangedInterviews changed_interviews, Toast toast, app::common::WriteGuard guard) {
    return [=](const ui::Event&) {
        const InterviewFormAction pressed = action.peek();
        qm_toast::hide_toast(toast);
        action.set(InterviewFormAction::Handled);
        ui::spawn(
            save_changed_interviews(page, user_id, job_id, pressed, interviews, changed_interviews, toast, guard));
    };
}

ui::Handler set_action(ui::Signal<InterviewFormAction> action, InterviewFormAction value) {
    return [action, value](const ui::Event&) { action.set(value); };
}

}  // namespace

ui::Task<bool> load_job_interviews(std::string job_id, std::string user_id, InterviewList interviews,
                                   ChangedInterviews changed_interviews, Toast toast) {
    if (qm_string_utils::trim(job_id).empty())
        co_return false;
    auto loaded = co_await ui::background(&operations::interview_op::select_interviews_by_job, job_id, user_id);
    if (loaded.is_error()) {
        const std::string message = "Error retrieving interviews. Error: " + loaded.error().text();
        qm_logger::log(qm_logger::kError, kModule, kJobFunction, [&] { return message; });
        qm_toast::show_load_failure(toast, message);
        co_return false;
    }
    auto shown =
        interview_edits::after_load(std::move(loaded).value(), interviews.peek(), changed_interviews.peek(), job_id);
    interviews.set(std::move(shown.interviews));
    changed_interviews.set(std::move(shown.changed));
    co_return true;
}

ui::Task<bool> load_interview_by_id(std::string interview_id, InterviewList interviews,
                                    ChangedInterviews changed_interviews, Toast toast) {
    qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction,
                   [&] { return "Inside Async. Interview: " + interview_id; });
    if (qm_string_utils::trim(interview_id).empty())
        co_return false;
    auto loaded = co_await ui::background(&operations::interview_op::select_interview_by_id, interview_id);
    qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction, [&] {
        if (loaded.is_error())
            return "Returned from db Err(" + utils::diagnostic::quoted(loaded.error().text()) + ")";
        if (!loaded.value())
            return std::string("Returned from db Ok(None)");
        return "Returned from db Ok(Some(" + dot::orm::interviews::diagnostic_form(**loaded) + "))";
    });
    if (loaded.is_error()) {
        const std::string message =
            "Error retrieving interview ID '" + interview_id + "'. Error: " + loaded.error().text();
        qm_logger::log(qm_logger::kError, kModule, kByIdFunction, [&] { return message; });
        qm_toast::show_load_failure(toast, message);
        co_return false;
    }
    if (!loaded.value())
        co_return false;
    interviews.set({**loaded});
    changed_interviews.set({});
    co_return true;
}

ui::Task<> save_changed_interviews(InterviewPage page, std::string user_id, std::string job_id,
                                   InterviewFormAction action, InterviewList interviews,
                                   ChangedInterviews changed_interviews, Toast toast, app::common::WriteGuard guard) {
    switch (action) {
        case InterviewFormAction::Add:
            if (page != InterviewPage::JobInterviews)
                co_return;
            qm_logger::log(qm_logger::kVerbose, kModule, kJobFunction, [] { return "Action: ADD"; });
            interviews.update([&](std::vector<Interview>& list) {
                list.push_back(operations::interview_op::new_interview(user_id, job_id));
            });
            co_return;
        case InterviewFormAction::Save:
            co_await save_interviews(std::move(user_id), interviews, changed_interviews, toast, guard);
            co_return;
        case InterviewFormAction::Handled:
            co_return;
    }
}

ui::Node EditInterviewsContent(const EditInterviewsProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto interviews = ui::use_signal(std::vector<Interview>());
    const auto changed_interviews = ui::use_signal(interview_edits::ChangedSet());
    const auto action = ui::use_signal(InterviewFormAction::Handled);
    const auto toast = ui::use_signal(ToastState{});
    const auto& guard = ui::use_hook([] { return app::common::WriteGuard(); });
    // A new job id at a later render (the page reached for another job) loads that job.
    ui::use_resource<bool>(load_job_interviews, props.job_id, user_id, interviews, changed_interviews, toast);

    std::vector<ui::Node> forms;
    for (std::size_t position = 0; position < interviews.get().size(); ++position)
        forms.push_back(
            ui::component(AddEditInterviewContent, InterviewFormProps{interviews, changed_interviews, position, guard})
                .key(interviews.get()[position].interview_id));

    return div().cls("form-container body-main")(
        form()
            .id("interviewForm")
            .on_submit(submit_handler(InterviewPage::JobInterviews, user_id, props.job_id, action, interviews,
                                      changed_interviews, toast, guard))(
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
        ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

ui::Node EditInterviewContentById(const EditInterviewByIdProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction, [&] { return "Interview: " + props.interview_id; });
    const auto interviews = ui::use_hook([&] {
        Interview placeholder = operations::interview_op::new_interview(user_id, std::string());
        placeholder.interview_id = props.interview_id;
        return InterviewList(std::vector<Interview>{std::move(placeholder)});
    });
    const auto changed_interviews = ui::use_signal(interview_edits::ChangedSet());
    const auto action = ui::use_signal(InterviewFormAction::Handled);
    const auto toast = ui::use_signal(ToastState{});
    const auto& guard = ui::use_hook([] { return app::common::WriteGuard(); });
    // A new id at a later render (the page reached for another interview) loads that one.
    ui::use_resource<bool>(
        [](std::string id, InterviewList list, ChangedInterviews changed, Toast shown) {
            qm_logger::log(qm_logger::kVerbose, kModule, kByIdFunction,
                           [&] { return "Inside Resource. Interview: " + id; });
            return load_interview_by_id(std::move(id), list, changed, shown);
        },
        props.interview_id, interviews, changed_interviews, toast);

    return div().cls("form-container mt-4")(
        form()
            .id("InterviewForm")
            .on_submit(submit_handler(InterviewPage::SingleInterview, user_id, std::string(), action, interviews,
                                      changed_interviews, toast, guard))(
                div().cls("container mb-3")(ui::component(
                    AddEditInterviewContent, InterviewFormProps{interviews, changed_interviews, 0, guard})),
                button()
                    .cls("btn btn-primary  w-100")
                    .attr("name", "submit save_interview")
                    .attr("type", "submit")
                    .on_click(set_action(action, InterviewFormAction::Save))("Save Interview")),
        ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::job_application
