/*
 * Draws a user's contact form, fills it from the database and saves it as a whole. One signal
 * holds the record: the load replaces it, the inputs show it and write single fields back, and the
 * save takes a copy of it. A constant Field for each input ties its label and element to a member
 * of ContactInfo, so the builders need no code per field. A second signal holds the toast, which
 * the submit handler and the save both write.
 */
#include "app/parts/profile/contact_inf.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "app/common/shared/ui_state.hpp"
#include "app/parts/profile/contact_inf_options.hpp"
#include "app/parts/profile/list_edit.hpp"
#include "operations/contact_info_op.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::profile::contact_inf {

namespace {

using namespace ui::html;
using operations::ContactInfo;

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::profile::contact_inf";
// The load and the save log under this one name, so the message text is what tells them apart.
constexpr std::string_view kFunction = "ContactInformation";

// Yields false when the read failed and true otherwise, also for a user with no record yet. The
// parameters are taken by value because the coroutine goes on after its caller has returned, when
// a reference could point to something gone.
ui::Task<bool> load_contact_info(std::string user_id, ui::Signal<ContactInfo> record) {
    const auto stored = co_await ui::background(operations::load_contact_info, user_id);
    if (!stored) {
        // "retieving" is the product's wording.
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "Error retieving Contact Information. Error: " + stored.error().text(); });
        co_return false;
    }
    // Two layers are checked in turn: the outer result says whether the read worked, the inner one
    // whether a record was found. With none found, the signal keeps the new record the page began
    // with.
    if (!stored.value()) {
        qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [] { return std::string("No contact information"); });
        co_return true;
    }
    record.set(*stored.value());
    co_return true;
}

ui::Task<> save_contact_info(std::string user_id, ui::Signal<ContactInfo> record, ui::Signal<ToastState> toast) {
    // A copy, so what is typed while the write runs does not change what is being written. The id
    // is then set from the page's user, so the record goes under that id whatever the copy
    // carried.
    auto values = record.peek();
    values.user_id = user_id;
    const auto saved = co_await ui::background(operations::save_contact_info, values);
    if (!saved) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "Could not save contact information " + saved.error().text(); });
        show_toast(toast, "Could not save Contact Information", ToastKind::Error);
        co_return;
    }
    // "succesfully save" is the product's wording.
    show_toast(toast, "Contact Information succesfully save", ToastKind::Success);
}

// Describes one input. The required flag sets both the element's attribute and the label's class;
// the type is read by text_input and plays no part in select_input.
struct Field {
    std::string_view label;
    std::string_view id;
    std::string_view name;  // empty: the input has no name
    // The one link between an input and the record: the builders read the shown value through it
    // and write_to stores the typed one through it.
    std::string ContactInfo::*member;
    bool required = false;
    std::string_view type = "text";
};

ui::Node field_label(const Field& field) {
    return label().cls(field.required ? "form-label required-label" : "form-label")(field.label);
}

// The handler is called after this function has returned, so it captures copies of the signal and
// the member pointer. For kZip, a change to "10001" sets postal_code to "10001" and leaves the
// other fields alone.
ui::Handler write_to(ui::Signal<ContactInfo> record, std::string ContactInfo::*member) {
    return [record, member](const ui::Event& event) {
        record.update([&](ContactInfo& values) { values.*member = event.value; });
    };
}

ui::Node text_input(const ui::Signal<ContactInfo>& record, const Field& field, std::string_view placeholder = {}) {
    auto element = input().cls("form-control").attr("type", std::string(field.type)).id(std::string(field.id));
    if (!field.name.empty())
        element.attr("name", std::string(field.name));
    // A boolean attribute in HTML: its presence is what counts, so its value stays empty and it
    // must be left out, not set to "false", for an optional field.
    if (field.required)
        element.attr("required", "");
    if (!placeholder.empty())
        element.attr("placeholder", std::string(placeholder));
    return std::move(element).value(record.get().*field.member).on_change(write_to(record, field.member));
}

// A list whose option equal to the record's field is the selected one; a placeholder option is never marked.
ui::Node select_input(const ui::Signal<ContactInfo>& record, const Field& field,
                      std::optional<std::string_view> placeholder, std::span<const SelectOption> options) {
    auto element = select().cls("form-select").id(std::string(field.id)).attr("name", std::string(field.name));
    if (field.required)
        element.attr("required", "");
    element.on_change(write_to(record, field.member));
    if (placeholder)
        element(option().attr("value", "None").selected(false)(*placeholder));
    // The comparison is exact: with "NY" in the field the entry of value "NY" is marked, while
    // "ny" would mark none.
    const auto& current = record.get().*field.member;
    for (const auto& entry : options)
        element(option().attr("value", std::string(entry.value)).selected(entry.value == current)(entry.label));
    return element;
}

ui::Node labelled(const char* block_class, const ui::Signal<ContactInfo>& record, const Field& field) {
    return div().cls(block_class)(field_label(field), text_input(record, field));
}

// The values follow the member order of Field, and those left off take its defaults: kStreet is
// optional and of type "text". A new input needs its own member pointer, since two entries with
// the same one would write over each other.
const Field kFirstName{"First Name", "firstName", "firstName", &ContactInfo::first_name, true};
const Field kMiddleName{"Middle Name/Initial", "middleName", "middleName", &ContactInfo::middle_name};
const Field kLastName{"Last Name(s)/Surname(s)", "lastName", "lastName", &ContactInfo::last_names, true};
const Field kStreet{"Street", "street", "street", &ContactInfo::street};
const Field kZip{"Zip Code", "zip", "zip", &ContactInfo::postal_code, true};
const Field kCity{"City", "city", "city", &ContactInfo::city, true};
const Field kState{"State", "state", "state", &ContactInfo::state, true};
// The empty name makes text_input leave out the name attribute; the value still reaches the record
// through the change handler.
const Field kRegion{"Region or Major Metropolitan Area:", "region", "", &ContactInfo::region};
const Field kCountry{"Select Country:", "country", "country", &ContactInfo::country};
const Field kPhoneType{"Phone Type", "phoneType", "phoneType", &ContactInfo::phone_type, true};
const Field kPhoneNumber{"Phone Number", "phoneNumber", "phoneNumber", &ContactInfo::phone_number, true, "tel"};
const Field kEmail{"Email:", "email", "email", &ContactInfo::email, true, "email"};

}  // namespace

ui::Node ContactInformationContent() {
    const auto& user_id = ui::use_hook([] { return ui::consume_context<app::common::shared::UIState>().user_id; });
    // The form starts from a new record for this user, which is what it shows until the load ends
    // and what it keeps if nothing is stored.
    const auto record = ui::use_signal(operations::new_contact_info(user_id));
    const auto toast = ui::use_signal(ToastState());
    (void)ui::use_resource<bool>([user_id, record] { return load_contact_info(user_id, record); });

    return div()
        .cls("form-container")
        .on_keydown([toast](const ui::Event&) { hide_toast(toast); })(
            form()
                .id("contactForm")
                .on_submit([user_id, record, toast](const ui::Event&) {
                    // The working toast goes up before the task starts, so the task's own success
                    // or error toast comes after it. The other way round, it could cover the
                    // outcome.
                    show_working(toast);
                    ui::spawn(save_contact_info(user_id, record, toast));
                })(div().cls("row mb-3")(labelled("col-md-6", record, kFirstName),
                                         labelled("col-md-6", record, kMiddleName)),
                   labelled("mb-3", record, kLastName), labelled("mb-3", record, kStreet),
                   div().cls("row mb-3")(
                       labelled("col-md-4", record, kZip), labelled("col-md-4", record, kCity),
                       div().cls("col-md-4")(field_label(kState),
                                             select_input(record, kState, "Select State", state_options()))),
                   div().cls("row mb-3")(
                       labelled("col-md-5", record, kRegion),
                       div().cls("col-md-5")(field_label(kCountry),
                                             select_input(record, kCountry, "Select Country", country_options()))),
                   div().cls("row mb-3")(
                       div().cls("col-md-5")(field_label(kPhoneType),
                                             select_input(record, kPhoneType, std::nullopt, phone_type_options())),
                       labelled("col-md-5", record, kPhoneNumber)),
                   div().cls("row mb-3")(
                       div().cls("col-md-10")(field_label(kEmail), text_input(record, kEmail, "name@example.com"))),
                   button().cls("btn btn-primary w-100").attr("type", "submit")("Save")),
            ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::profile::contact_inf
