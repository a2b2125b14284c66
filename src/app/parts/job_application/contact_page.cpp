#include "app/parts/job_application/contact_page.hpp"

#include "app/common/shared/ui_state.hpp"
#include "operations/contacts_op.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::job_application {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::contact_page";

using qm_toast::ToastKind;
using qm_toast::ToastState;

struct Field {
    const char* label;
    const char* label_class;  // nullptr: none
    const char* type;         // nullptr: none
    std::string Contact::*field;
};

constexpr Field kFields[] = {
    {"Name", "form-label required-label", "text", &Contact::contact_name},
    {"Company", nullptr, nullptr, &Contact::contact_company},
    {"Title", nullptr, nullptr, &Contact::contact_title},
    {"Phone Number", nullptr, "tel", &Contact::contact_phone},
    {"Email", nullptr, "email", &Contact::contact_email},
};

constexpr std::string_view kEmailPattern = R"(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$)";

ui::Node field_group(const Field& field, const ui::Signal<Contact>& record) {
    using namespace ui::html;
    auto caption = label();
    if (field.label_class != nullptr)
        caption.cls(field.label_class);
    caption(field.label);
    auto box = input().cls("form-control");
    if (field.type != nullptr)
        box.attr("type", field.type);
    if (field.field == &Contact::contact_name)
        box.attr("required", "true").attr("autofocus", "true");
    if (field.field == &Contact::contact_email)
        box.attr("pattern", std::string(kEmailPattern));
    // Stored as typed: the contact form trims nothing.
    box.value(record.get().*field.field).on_change([record, member = field.field](const ui::Event& e) {
        record.update([&](Contact& c) { c.*member = e.value; });
    });
    return div().cls("mb-3")(std::move(caption), std::move(box));
}

}  // namespace

ui::Task<bool> load_contact(std::string contact_id, ui::Signal<Contact> record) {
    if (qm_string_utils::trim(contact_id).empty())
        co_return false;
    auto found = co_await ui::background(&operations::contacts_op::get_contact, std::move(contact_id));
    if (found.is_error() || !found.value())
        co_return false;
    record.set(**found);
    co_return true;
}

ui::Task<> contact_form_action(std::string user_id, ui::Signal<Contact> record, ui::Signal<ToastState> toast) {
    auto written = co_await ui::background(&operations::contacts_op::save_contact, record.peek(), user_id);
    if (written.is_error()) {
        toast.update([&](ToastState& t) {
            t.message = "Error saving Contact. Error: " + written.error().text();
            t.kind = ToastKind::Error;
            t.visible = true;
        });
        co_return;
    }
    toast.update([&](ToastState& t) {
        t.message = "Contacts successfuly saved " + std::to_string(written.value());  // sic: the message as shipped
        t.kind = ToastKind::Success;
        t.visible = true;
    });
    record.set(operations::contacts_op::new_contact(user_id));
}

ui::Node AddEditContactContent(const AddEditContactProps& props) {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    qm_logger::log(qm_logger::kVerbose, kModule, "AddEditContact", [&] { return "Contact: " + props.contact_id; });

    const auto record =
        ui::use_hook([&] { return ui::Signal<Contact>(operations::contacts_op::new_contact(user_id)); });
    const auto toast = ui::use_signal(ToastState{});
    const auto id = ui::use_signal(props.contact_id);
    // The page is reached again with another id: load that one.
    if (id.peek() != props.contact_id)
        id.set(props.contact_id);
    ui::use_resource<bool>([id, record] { return load_contact(id.get(), record); });

    auto contact_form = form().id("ContactForm").on_submit([user_id, record, toast](const ui::Event&) {
        toast.update([](ToastState& t) {
            t.kind = ToastKind::Working;
            t.visible = true;
        });
        ui::spawn(contact_form_action(user_id, record, toast));
    });
    for (const Field& field : kFields)
        contact_form(field_group(field, record));
    // The form's last child, so that it submits the form.
    contact_form(button().cls("btn btn-primary mb-3")("Save Contact"));

    return div().cls("form-container mt-4").on_keydown([toast](const ui::Event&) {
        const ToastState& shown = toast.peek();
        if (shown.visible && shown.kind != ToastKind::None)
            toast.update([](ToastState& t) {
                t.visible = false;
                t.kind = ToastKind::None;
            });
    })(std::move(contact_form), ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::job_application
