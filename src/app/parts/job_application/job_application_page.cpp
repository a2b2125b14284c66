#include "app/parts/job_application/job_application_page.hpp"

#include <charconv>
#include <cstdio>
#include <vector>

#include "app/common/entry_writes.hpp"
#include "app/common/form_copy.hpp"
#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "app/parts/job_application/contact_search.hpp"
#include "app/parts/job_application/web_link.hpp"
#include "operations/job_apps_op.hpp"
#include "qm_common/record_id.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::job_applica_page";
constexpr std::string_view kFunction = "AddEditJobApplication";

// The link pattern of old, ^(https?|ftp|file):\/\/([\w\-]+(\.[\w\-]+)+)(\/[\w\-._~:/?#[\]@!$&'()*+,;=]*)?$, with
// "/", "(", ")" and "[" of its last class escaped: web views compile patterns with the "v" flag, which refuses them
// unescaped and then checks no pattern at all. Both forms accept the same links.
constexpr std::string_view kJobLinkPattern =
    R"(^(https?|ftp|file):\/\/([\w\-]+(\.[\w\-]+)+)(\/[\w\-._~:\/?#\[\]@!$&'\(\)*+,;=]*)?$)";
constexpr std::string_view kSalaryPattern = R"(^(?:0|[1-9]\d*)(?:\.\d{1,2})?$)";

using Record = app::common::WorkingCopy<JobForm>;

std::string trimmed(std::string_view text) {
    return std::string(qm_string_utils::trim(text));
}

void log_error(const std::string& message) {
    qm_logger::log(qm_logger::kError, kModule, kFunction, [&] { return message; });
}

// The blank option of a picker carries "None": no contact.
std::optional<std::string> picked_contact(const std::string& value) {
    if (value == "None")
        return std::nullopt;
    return value;
}

// Logged, and shown: the form would otherwise look like one of a job that has nothing stored.
void report_load_failure(const ui::Signal<qm_toast::ToastState>& toast, const std::string& message) {
    log_error(message);
    qm_toast::show_load_failure(toast, message);
}

ui::Task<bool> load_picker_contacts(std::string user_id, ui::Signal<ui::OptionList> contacts,
                                    ui::Signal<qm_toast::ToastState> toast) {
    auto found = co_await find_contacts("", std::move(user_id));
    if (found.is_error()) {
        report_load_failure(toast, "Error retrieving contacts. Error: " + found.error().text());
        co_return false;
    }
    contacts.set(contact_choices(found.value()));
    co_return true;
}

// One field: a div holding its label and control.
ui::Node field(std::string div_class, std::string_view caption, bool required, ui::Node control) {
    using namespace ui::html;
    return div().cls(std::move(div_class))(label().cls(required ? "form-label required-label" : "form-label")(caption),
                                           std::move(control));
}

// An edit of the job's field in the form as rendered: each input's committed value.
template <typename Value>
ui::Handler set_job(const Record& record, Value JobApplication::*member, Value (*read)(const std::string&)) {
    return [record, key = app::common::form_entry(record).key, member, read](const ui::Event& e) {
        app::common::edit_form<JobForm>(record, key,
                                        [member, value = read(e.value)](JobForm& r) { r.job.*member = value; });
    };
}

std::optional<std::string> optional_text(const std::string& text) {
    return text;
}

std::optional<double> salary_of(const std::string& text) {
    return read_salary(text);
}

std::string as_typed(const std::string& text) {
    return text;
}

std::string trimmed_text(const std::string& text) {
    return trimmed(text);
}

ui::Node required_input(const Record& record, std::string JobApplication::*member, bool autofocus) {
    auto box = ui::html::input().cls("form-control").attr("required", "true");
    if (autofocus)
        box.attr("autofocus", "true");
    return std::move(box)
        .value(app::common::form_entry(record).record.job.*member)
        .on_change(set_job(record, member, trimmed_text));
}

ui::Node status_select(const Record& record) {
    return app::common::select_of(app::common::form_entry(record).record.job.status, status_options())
        .cls("form-select mb-3 col-md-3")
        .attr("required", "true")
        .on_change(set_job(record, &JobApplication::status, as_typed));
}

struct Picker {
    const char* caption;
    const char* refresh_name;
    std::optional<std::string> JobApplication::*member;
};

ui::Node contact_picker(const Picker& picker, const Record& record, const ui::OptionList& contacts,
                        const ui::Resource<bool>& contacts_load) {
    using namespace ui::html;
    const auto& chosen = app::common::form_entry(record).record.job.*picker.member;
    // A plain button: a refresh reloads the options and submits nothing.
    auto refresh = button()
                       .cls("btn")
                       .attr("name", picker.refresh_name)
                       .attr("type", "button")
                       .on_click([contacts_load](const ui::Event&) { contacts_load.restart(); })("🔄");
    // Both pickers show one shared list: the page receives the contacts once.
    auto choice = select()
                      .cls("form-select mb-3 col-md-3")
                      .options(contacts)
                      .value(shown_choice(contacts, chosen.value_or("")))
                      .on_change(set_job(record, picker.member, picked_contact));
    return div().cls("col-md-6")(label().cls("form-label")(picker.caption), std::move(refresh), std::move(choice));
}

ui::Node resume_field(const Record& record, const ui::Signal<std::string>& file_label) {
    using namespace ui::html;
    auto chooser =
        input()
            .attr("type", "file")
            .id("fileUpload")
            .cls("form-control")
            .style("display: none;")
            .on_change([record, key = app::common::form_entry(record).key, file_label](const ui::Event& e) {
                if (e.files.empty())
                    return;
                const std::string& name = e.files.front();
                app::common::edit_form<JobForm>(record, key, [name](JobForm& r) { r.job.resume_link = name; });
                qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] { return "The file is '" + name + "'"; });
                file_label.set(name);
            });
    return field("mb-3", "Resume Link", false,
                 div().cls("mb-3 d-flex align-items-center")(
                     div().cls("col-md-3")(label().attr("for", "fileUpload").cls("btn btn-primary")("Choose File"),
                                           std::move(chooser)),
                     span().cls("ps-2")(file_label.get())));
}

// The save buttons: a click names the action and the form the page showed (the submit follows it).
ui::Node submit_buttons(const ui::Signal<JobFormAction>& submit_action, const app::common::ShownAtPress& at_press,
                        const std::string& key) {
    using namespace ui::html;
    const auto pressed = [&](JobFormAction action) {
        return [submit_action, action, shown = at_press.on_click(key)](const ui::Event& event) {
            submit_action.set(action);
            shown(event);
        };
    };
    return div().cls("text-center")(
        div().cls("text-left mb-4")(button()
                                        .cls("btn btn-primary w-25")
                                        .attr("type", "submit")
                                        .on_click(pressed(JobFormAction::Interviews))("🗣️ Interviews")),
        // Two blanks before w-100, as the page has always been styled.
        button()
            .cls("btn btn-primary  w-100")
            .attr("type", "submit")
            .on_click(pressed(JobFormAction::SaveJob))("Save Job"));
}

}  // namespace

JobApplication new_job_application(std::string user_id) {
    return JobApplication{.job_id = qm_common::new_record_id(),
                          .user_id = std::move(user_id),
                          .status = std::string(status_id(ApplicationStatus::Pending))};
}

double read_salary(std::string_view text) {
    // from_chars reads no "+" sign and no hexadecimal in the general format.
    std::string_view digits = text;
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-' && digits[1] != '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return 0;
    return value;
}

std::string salary_text(const std::optional<double>& salary) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", salary.value_or(0.0));
    return text;
}

base::Result<std::uint64_t> JobStore::write(const std::optional<std::string>&, const JobForm& form) {
    return operations::save_job_application(form.job.user_id, form.job, form.posting);
}

// The stored job as the form shows it, or none when neither its record nor its posting is stored.
base::Result<std::optional<JobForm>> read_job_form(std::string job_id, std::string user_id) {
    auto stored = operations::get_job_application(job_id);
    if (stored.is_error())
        return std::move(stored).release_error();
    if (!stored->record && !stored->raw_job)
        return std::optional<JobForm>();
    JobApplication job = new_job_application(user_id);
    job.job_id = std::move(job_id);
    if (stored->record) {
        job = std::move(*stored->record);
        // A job without status rows is "pending", as the list shows it; an empty status would be saved as newest.
        if (job.status.empty())
            job.status = std::string(status_id(ApplicationStatus::Pending));
        // Saved as the signed-in user's: another user's job is no row to update.
        job.user_id = std::move(user_id);
    }
    return std::optional<JobForm>(JobForm{std::move(job), trimmed(stored->raw_job.value_or(""))});
}

ui::Task<bool> load_job_application(std::string job_id, std::string user_id, Record form) {
    const auto failed = [toast = form.toast](const std::string& error) {
        report_load_failure(toast, "Error retrieving job applications. Error: " + error);
    };
    co_return co_await app::common::load_entry<JobStore>(form, failed, &read_job_form, std::move(job_id),
                                                         std::move(user_id));
}

ui::Task<> job_form_action(std::string user_id, Record form, std::string key, bool adding_job, JobFormAction action) {
    if (action != JobFormAction::Interviews && action != JobFormAction::SaveJob)
        co_return;
    // Saves of one job are written in the order they were pressed, each with what the form held at its press, so
    // the last one pressed has the last word, in the record and in the status history. The error stays on the form,
    // whichever button was pressed; a new job's Save Job leaves a blank form for the next job.
    const app::common::FormSaveTexts texts{
        .log_error = log_error,
        .failed = "Error saving Job Application",
        // sic: the message as shipped
        .saved =
            [](std::uint64_t rows) { return "Job Application successfuly saved (Code:" + std::to_string(rows) + ")"; },
    };
    std::optional<JobForm> fresh;
    if (adding_job && action == JobFormAction::SaveJob)
        fresh = JobForm{new_job_application(std::move(user_id)), {}};
    const bool saved = co_await app::common::save_form<JobStore>(form, key, texts, std::move(fresh));
    const auto* entry = form.find(key);
    if (!saved || action != JobFormAction::Interviews || !form.shown() || entry == nullptr)
        co_return;
    namespace shared = app::common::shared;
    ui::navigator<shared::Route>().push(
        shared::Route{shared::route::JobInterviewsHomeContainer{entry->record.job.job_id}});
}

ui::Node AddEditJobApplicationContent(const AddEditJobApplicationProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const bool adding_job = !app::common::names_a_record(props.job_id);

    const auto submit_action = ui::use_signal(JobFormAction::None);
    const auto at_press = app::common::use_shown_at_press();
    // Another job in the same form is another working copy: nothing of the previous one stays on screen and is saved
    // into it.
    JobForm initial{new_job_application(user_id), {}};
    if (!adding_job)
        initial.job.job_id = props.job_id;
    const auto record =
        app::common::use_form_copy(app::common::area_of(JobStore::kTable, user_id), std::move(initial), props.job_id);
    const auto toast = record.toast;
    const auto contacts = ui::use_hook([] { return ui::Signal<ui::OptionList>(contact_choices({})); });
    const auto file_label = ui::use_signal(std::string("No file selected"));
    const auto contacts_load = ui::use_resource<bool>(load_picker_contacts, user_id, contacts, toast);
    // Runs again when the form is reached with another id.
    ui::use_resource<bool>(load_job_application, props.job_id, user_id, record);

    const auto& entry = app::common::form_entry(record);
    const JobApplication& shown = entry.record.job;
    const std::string& posting = entry.record.posting;
    const std::string key = entry.key;
    const ui::OptionList& picker_contacts = contacts.get();

    auto job_form = form().id("JobApplicationForm").on_submit([=](const ui::Event&) {
        const JobFormAction action = submit_action.peek();
        // A submit no save button started (none should remain) has nothing to do: no working toast.
        if (action != JobFormAction::Interviews && action != JobFormAction::SaveJob)
            return;
        qm_toast::hide_toast(toast);
        // Working from the submit on, also while the save waits for an earlier save of the job.
        qm_toast::show_working(toast);
        submit_action.set(JobFormAction::None);
        ui::spawn_lasting(job_form_action(user_id, record, at_press.take(key), adding_job, action));
    });
    job_form(
        field("mb-3", "Company", true, required_input(record, &JobApplication::company, true)),
        field("mb-3", "Title", true, required_input(record, &JobApplication::title, false)),
        div().cls("mb-3 row")(field("col-md-3", "Status", true, status_select(record)),
                              field("mb-3 col-md-3", "Application Date", false,
                                    input()
                                        .attr("type", "date")
                                        .cls("form-control")
                                        .value(shown.application_date.value_or(""))
                                        .on_change(set_job(record, &JobApplication::application_date, optional_text)))),
        div().cls("mb-3 row")(contact_picker({"Contact", "Refresh Contact List", &JobApplication::contact_id}, record,
                                             picker_contacts, contacts_load),
                              contact_picker({"Referrer", "Refresh Referrer List", &JobApplication::referrer_id},
                                             record, picker_contacts, contacts_load)),
        field("mb-3", "Job Link", false,
              div().cls("row")(
                  div().cls("col-md-11")(input()
                                             .attr("type", "url")
                                             .cls("form-control")
                                             .attr("pattern", std::string(kJobLinkPattern))
                                             .value(shown.job_link)
                                             .on_change(set_job(record, &JobApplication::job_link, trimmed_text))),
                  div().cls("col-md-1")(web_link(shown.job_link, "🔗", LinkOpens::NewWindow)))),
        resume_field(record, file_label),
        field("mb-3", "Job Description", false,
              textarea()
                  .cls("form-control")
                  .attr("rows", "20")
                  .value(posting)
                  .on_change([record, key](const ui::Event& e) {
                      app::common::edit_form<JobForm>(record, key,
                                                      [text = trimmed(e.value)](JobForm& r) { r.posting = text; });
                  })),
        field("mb-3 col-md-3", "Requested Salary", false,
              input()
                  .attr("type", "text")
                  .cls("form-control currSign")
                  .attr("inputmode", "numeric")
                  .attr("min", "0")
                  .attr("placeholder", "0.00")
                  .attr("pattern", std::string(kSalaryPattern))
                  .value(salary_text(shown.requested_salary))
                  .on_change(set_job(record, &JobApplication::requested_salary, salary_of))),
        submit_buttons(submit_action, at_press, key));

    return div().cls("form-container").on_keydown([toast](const ui::Event&) {
        qm_toast::hide_toast(toast);
    })(std::move(job_form), ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::job_application
