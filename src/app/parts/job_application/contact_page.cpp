#include "app/parts/job_application/contact_page.hpp"

#include "app/common/shared/ui_state.hpp"
#include "operations/contacts_op.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "qm_toast/save.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::job_application {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::contact_page";

using qm_toast::ToastState;

struct Field {
    const char* label;
    const char* label_class;  // nullptr: none
    const char* type;         // nullptr: none
    bool required;            // and focused when the page opens
    const char* pattern;      // nullptr: none
    std::string Contact::*field;
};

// The e-mail pattern of old, ^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$, with the "-" of both classes escaped:
// web views compile patterns with the "v" flag, which refuses it unescaped and then checks no pattern at all. Both
// forms accept the same addresses.
constexpr const char* kEmailPattern = R"(^[a-zA-Z0-9._%+\-]+@[a-zA-Z0-9.\-]+\.[a-zA-Z]{2,}$)";

constexpr Field kFields[] = {
    {"Name", "form-label required-label", "text", true, nullptr, &Contact::contact_name},
    {"Company", nullptr, nullptr, false, nullptr, &Contact::contact_company},
    {"Title", nullptr, nullptr, false, nullptr, &Contact::contact_title},
    {"Phone Number", nullptr, "tel", false, nullptr, &Contact::contact_phone},
    {"Email", nullptr, "email", false, kEmailPattern, &Contact::contact_email},
};

ui::Node field_group(const Field& field, const ui::Form<Contact>& form) {
    using namespace ui::html;
    auto caption = label();
    if (field.label_class != nullptr)
        caption.cls(field.label_class);
    caption(field.label);
    // Stored as typed: the contact form trims nothing.
    auto box = ui::text_input(form, field.field).cls("form-control");
    if (field.type != nullptr)
        box.attr("type", field.type);
    if (field.required)
        box.attr("required", "true").attr("autofocus", "true");
    if (field.pattern != nullptr)
        box.attr("pattern", field.pattern);
    return div().cls("mb-3")(std::move(caption), std::move(box));
}

}  // namespace

ui::Task<bool> load_contact(std::string contact_id, ui::Form<Contact> form, ui::Signal<ToastState> toast) {
    if (qm_string_utils::trim(contact_id).empty())
        co_return false;
    auto found = co_await ui::background(&operations::contacts_op::get_contact, std::move(contact_id));
    if (found.is_error()) {
        const std::string message = "Error retrieving contact. Error: " + found.error().text();
        qm_logger::log(qm_logger::kError, kModule, "AddEditContact", [&] { return message; });
        qm_toast::show_load_failure(toast, message);
        co_return false;
    }
    if (!found.value())
        co_return false;
    form.reset(**found);
    co_return true;
}

ui::Task<> contact_form_action(std::string user_id, ui::Form<Contact> form, ui::Signal<ToastState> toast) {
    auto written = co_await qm_toast::save_with_toast(
        toast, "", "Error saving Contact. Error: ", &operations::contacts_op::save_contact, form.peek(), user_id);
    if (written.is_error())
        co_return;
    // sic: the message as shipped
    toast.update([&](ToastState& t) { t.message = "Contacts successfuly saved " + std::to_string(written.value()); });
    form.reset(operations::contacts_op::new_contact(user_id));
}

ui::Node AddEditContactContent(const AddEditContactProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    qm_logger::log(qm_logger::kVerbose, kModule, "AddEditContact", [&] { return "Contact: " + props.contact_id; });

    const auto record = ui::use_form(operations::contacts_op::new_contact(user_id));
    const auto toast = ui::use_signal(ToastState{});
    // Runs again when the page is reached with another id.
    ui::use_resource<bool>(load_contact, props.contact_id, record, toast);

    auto contact_form = form().id("ContactForm").on_submit([user_id, record, toast](const ui::Event&) {
        ui::spawn(contact_form_action(user_id, record, toast));
    });
    for (const Field& field : kFields)
        contact_form(field_group(field, record));
    // The form's last child, so that it submits the form.
    contact_form(button().cls("btn btn-primary mb-3")("Save Contact"));

    return div().cls("form-container mt-4").on_keydown([toast](const ui::Event&) {
        qm_toast::hide_toast(toast);
    })(std::move(contact_form), ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::job_application
