/*
 * Draws a user's contact form on a shared working copy, so that a late load and a save can both
 * meet what the user is typing. The load waits for its turn, reads the stored record and merges it
 * into the copy; the save takes the form as it stood at the press and writes it through the same
 * copy. ContactInfoStore tells those shared steps how to key and write a record. Both tasks, the
 * inputs and the toast work on the one Record that the page creates.
 */
#include "app/parts/profile/contact_info.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "app/common/entry_writes.hpp"
#include "app/common/form_copy.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/profile/contact_info_options.hpp"
#include "operations/contact_info_op.hpp"
#include "qm_logger/logger.hpp"
#include "qm_toast/toast.hpp"
#include "ui/form.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::profile::contact_info {

namespace {

using namespace ui::html;
using operations::ContactInfo;

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::profile::contact_inf";
constexpr std::string_view kFunction = "ContactInformation";

using app::common::WorkingCopy;
using Record = WorkingCopy<ContactInfo>;

// One record per user, stored under the user's id.
struct ContactInfoStore {
    using Record = ContactInfo;
    static constexpr std::string_view kTable = records::kContactInfoTable;
    static std::string key_of(const ContactInfo& record) { return record.user_id; }
    // The first argument is ignored: the key is the user's id, which no input of the form changes,
    // so the record has no former key to look after.
    static base::Result<std::uint64_t> write(const std::optional<std::string>&, const ContactInfo& record) {
        return operations::save_contact_info(record);
    }
};

// The form takes the stored record, if the user has one, into each field the user has not typed into meanwhile.
ui::Task<bool> load_contact_info(std::string user_id, Record record) {
    // Awaited before the read and handed to the merge after it, so the turn spans the whole read.
    // Keep this order: a turn taken after the read would say nothing about when the read began.
    const auto turn = co_await app::common::area_turn(record);
    const auto stored = co_await ui::background(operations::load_contact_info, user_id);
    if (!stored) {
        // "retieving" is the product's wording.
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "Error retieving Contact Information. Error: " + stored.error().text(); });
        co_return false;
    }
    // Having no record is a success, not an error: the form keeps the new record it started from,
    // and the note in the log is at the verbose level.
    if (!stored.value()) {
        qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [] { return std::string("No contact information"); });
        co_return true;
    }
    // The merge takes a list of records, as it does for pages with many entries, so the braces
    // wrap the single one.
    app::common::merge_loaded<ContactInfoStore>(record, {*stored.value()}, turn);
    co_return true;
}

// The save of the form the page showed as `key`: what was typed up to the press, on the stored record.
ui::Task<> save_contact_info(Record record, std::string key) {
    // Taken before the first co_await, so typing that happens during the write is not part of this
    // save. Without a press there is nothing to write and the task ends here.
    const auto pressed = app::common::press(record, key);
    if (!pressed)
        co_return;
    const auto written = co_await app::common::write_entry<ContactInfoStore>(record, key, pressed);
    // Failed is the one end treated as an error; every other end goes on to the success message.
    // The error's own text goes to the log, while the page shows a fixed sentence.
    if (written.end == app::common::WriteAnswer::End::Failed) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "Could not save contact information " + written.error; });
        app::common::show_failure(record, "Could not save Contact Information");
        co_return;
    }
    // "succesfully save" is the product's wording.
    app::common::show_on_page(record, "Contact Information succesfully save", qm_toast::ToastKind::Success);
}

// Describes one element of the form. It carries no input type, because lists have none; text_field
// takes that as an argument.
struct Field {
    std::string_view label;
    std::string_view id;
    std::string_view name;  // empty: the element has no name
    std::string ContactInfo::*member;
    bool required = false;
};

ui::Node field_label(const Field& field) {
    return label().cls(field.required ? "form-label required-label" : "form-label")(field.label);
}

// The element's id, name and required mark, as the field says.
ui::Node named(ui::Node element, const Field& field) {
    // Shared by text_field and list_field, so both kinds of element treat the field alike. For
    // kRegion, whose name is empty and which is optional, just the id "region" is set.
    element.id(std::string(field.id));
    if (!field.name.empty())
        element.attr("name", std::string(field.name));
    if (field.required)
        element.attr("required", "");
    return element;
}

// The shared text_input ties the element to the member of the working copy; the class, type and
// field attributes are added on top. The type is "text" unless the caller says otherwise, as for
// "tel" and "email".
ui::Node text_field(const Record& form, const Field& field, std::string_view type = "text") {
    return named(app::common::text_input(form, field.member).cls("form-control").attr("type", std::string(type)),
                 field);
}

// The stored values with a first option of the value "None" that names the list.
std::vector<ui::SelectOption> with_placeholder(std::string placeholder, const std::vector<ui::SelectOption>& options) {
    // Works on a new list, so the shared options stay as they are. The 55 states become 56
    // options, with "None" at index 0 and Alabama at index 1.
    std::vector<ui::SelectOption> all{{"None", std::move(placeholder)}};
    all.insert(all.end(), options.begin(), options.end());
    return all;
}

ui::Node list_field(const Record& form, const Field& field, const std::vector<ui::SelectOption>& options) {
    return named(app::common::select_input(form, field.member, options).cls("form-select"), field);
}

ui::Node labelled(const char* block_class, const Field& field, ui::Node element) {
    return div().cls(block_class)(field_label(field), std::move(element));
}

// The values follow the member order of Field; without the last one the field is optional, as
// kStreet is. The member pointer decides which part of the record an element edits, so each entry
// needs its own.
const Field kFirstName{"First Name", "firstName", "firstName", &ContactInfo::first_name, true};
const Field kMiddleName{"Middle Name/Initial", "middleName", "middleName", &ContactInfo::middle_name};
const Field kLastName{"Last Name(s)/Surname(s)", "lastName", "lastName", &ContactInfo::last_names, true};
const Field kStreet{"Street", "street", "street", &ContactInfo::street};
const Field kZip{"Zip Code", "zip", "zip", &ContactInfo::postal_code, true};
const Field kCity{"City", "city", "city", &ContactInfo::city, true};
const Field kState{"State", "state", "state", &ContactInfo::state, true};
const Field kRegion{"Region or Major Metropolitan Area:", "region", "", &ContactInfo::region};
const Field kCountry{"Select Country:", "country", "country", &ContactInfo::country};
const Field kPhoneType{"Phone Type", "phoneType", "phoneType", &ContactInfo::phone_type, true};
const Field kPhoneNumber{"Phone Number", "phoneNumber", "phoneNumber", &ContactInfo::phone_number, true};
const Field kEmail{"Email:", "email", "email", &ContactInfo::email, true};

}  // namespace

ui::Node ContactInformationContent() {
    const auto& user_id = ui::use_hook([] { return ui::consume_context<app::common::shared::UIState>().user_id; });
    // A user without a stored record starts from the new one, whose phone type is the one the list shows.
    const auto record = app::common::use_form_copy(app::common::area_of(ContactInfoStore::kTable, user_id),
                                                   operations::new_contact_info(user_id));
    // A copy of the handle in the working copy, so the key handler and the Toast component below
    // work on the same toast that the save reports to.
    const auto toast = record.toast;
    (void)ui::use_resource<bool>(load_contact_info, user_id, record);
    // Built at the first call and kept for later ones. They are local for a reason: the source
    // lists are filled during start-up in another source file, and a constant at namespace scope
    // here could copy them while they are still empty.
    static const auto states = with_placeholder("Select State", state_options());
    static const auto countries = with_placeholder("Select Country", country_options());

    // The submit handler's key is read while the page is being drawn, not at the press, so the
    // save names the entry that this drawing of the form showed.
    return div()
        .cls("form-container")
        .on_keydown([toast](const ui::Event&) { qm_toast::hide_toast(toast); })(
            form()
                .id("contactForm")
                .on_submit([record, key = app::common::form_entry(record).key](const ui::Event&) {
                    // Shown before the task is spawned, so that the message at the end of the save
                    // comes later and is not covered by this one.
                    qm_toast::show_working(record.toast);
                    ui::spawn_lasting(save_contact_info(record, key));
                })(div().cls("row mb-3")(labelled("col-md-6", kFirstName, text_field(record, kFirstName)),
                                         labelled("col-md-6", kMiddleName, text_field(record, kMiddleName))),
                   labelled("mb-3", kLastName, text_field(record, kLastName)),
                   labelled("mb-3", kStreet, text_field(record, kStreet)),
                   div().cls("row mb-3")(labelled("col-md-4", kZip, text_field(record, kZip)),
                                         labelled("col-md-4", kCity, text_field(record, kCity)),
                                         labelled("col-md-4", kState, list_field(record, kState, states))),
                   div().cls("row mb-3")(labelled("col-md-5", kRegion, text_field(record, kRegion)),
                                         labelled("col-md-5", kCountry, list_field(record, kCountry, countries))),
                   div().cls("row mb-3")(
                       labelled("col-md-5", kPhoneType, list_field(record, kPhoneType, phone_type_options())),
                       labelled("col-md-5", kPhoneNumber, text_field(record, kPhoneNumber, "tel"))),
                   div().cls("row mb-3")(
                       labelled("col-md-10", kEmail,
                                text_field(record, kEmail, "email").attr("placeholder", "name@example.com"))),
                   button().cls("btn btn-primary w-100").attr("type", "submit")("Save")),
            ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::profile::contact_info
