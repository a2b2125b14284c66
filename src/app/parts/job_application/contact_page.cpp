#include "app/parts/job_application/contact_page.hpp"

#include "app/common/entry_writes.hpp"
#include "app/common/form_copy.hpp"
#include "app/common/shared/ui_state.hpp"
#include "operations/contacts_op.hpp"
#include "qm_logger/logger.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::job_application {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::contact_page";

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

ui::Node field_group(const Field& field, const app::common::WorkingCopy<Contact>& form) {
    using namespace ui::html;
    auto caption = label();
    if (field.label_class != nullptr)
        caption.cls(field.label_class);
    caption(field.label);
    // Stored as typed: the contact form trims nothing.
    auto box = app::common::text_input(form, field.field).cls("form-control");
    if (field.type != nullptr)
        box.attr("type", field.type);
    if (field.required)
        box.attr("required", "true").attr("autofocus", "true");
    if (field.pattern != nullptr)
        box.attr("pattern", field.pattern);
    return div().cls("mb-3")(std::move(caption), std::move(box));
}

}  // namespace

base::Result<std::uint64_t> ContactStore::write(const std::optional<std::string>&, const Contact& contact) {
    return operations::save_contact(contact, contact.user_id);
}

ui::Task<bool> load_contact(std::string contact_id, std::string user_id, app::common::WorkingCopy<Contact> form) {
    const auto failed = [toast = form.toast](const std::string& error) {
        const std::string message = "Error retrieving contact. Error: " + error;
        qm_logger::log(qm_logger::kError, kModule, "AddEditContact", [&] { return message; });
        qm_toast::show_load_failure(toast, message);
    };
    // Saved as the signed-in user's: another user's contact is no row to update.
    const auto read = [](std::string id, std::string user) -> base::Result<std::optional<Contact>> {
        auto found = operations::get_contact(id);
        if (found.has_value() && found.value())
            found.value()->user_id = std::move(user);
        return found;
    };
    co_return co_await app::common::load_entry<ContactStore>(form, failed, read, std::move(contact_id),
                                                             std::move(user_id));
}

ui::Task<> contact_form_action(std::string user_id, app::common::WorkingCopy<Contact> form, std::string key) {
    const app::common::FormSaveTexts texts{
        .log_error =
            [](const std::string& line) {
                qm_logger::log(qm_logger::kError, kModule, "AddEditContact", [&] { return line; });
            },
        .failed = "Error saving Contact",
        // sic: the message as shipped
        .saved = [](std::uint64_t rows) { return "Contacts successfuly saved " + std::to_string(rows); },
    };
    co_await app::common::save_form<ContactStore>(form, std::move(key), texts,
                                                  operations::new_contact(std::move(user_id)));
}

ui::Node AddEditContactContent(const AddEditContactProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    qm_logger::log(qm_logger::kVerbose, kModule, "AddEditContact", [&] { return "Contact: " + props.contact_id; });

    // Another contact in the same form is another working copy: nothing of the previous one stays on screen and is
    // saved into it.
    const bool adding = !app::common::names_a_record(props.contact_id);
    auto initial = operations::new_contact(user_id);
    if (!adding)
        initial.contact_id = props.contact_id;
    const auto record = app::common::use_form_copy(app::common::area_of(ContactStore::kTable, user_id),
                                                   std::move(initial), props.contact_id);
    const auto toast = record.toast;
    // Runs again when the page is reached with another id.
    ui::use_resource<bool>(load_contact, props.contact_id, user_id, record);

    const auto at_press = app::common::use_shown_at_press();
    const std::string key = app::common::form_entry(record).key;
    auto contact_form = form().id("ContactForm").on_submit([user_id, record, key, at_press](const ui::Event&) {
        qm_toast::hide_toast(record.toast);
        qm_toast::show_working(record.toast);
        ui::spawn_lasting(contact_form_action(user_id, record, at_press.take(key)));
    });
    for (const Field& field : kFields)
        contact_form(field_group(field, record));
    // The form's last child, so that it submits the form.
    contact_form(button().cls("btn btn-primary mb-3").on_click(at_press.on_click(key))("Save Contact"));

    return div().cls("form-container mt-4").on_keydown([toast](const ui::Event&) {
        qm_toast::hide_toast(toast);
    })(std::move(contact_form), ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::job_application
