#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/working_copy.hpp"
#include "app/parts/job_application/contact_search.hpp"
#include "base/result.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

namespace app::parts::job_application {

struct AddEditContactProps {
    std::string contact_id;  // empty: a new contact
    bool operator==(const AddEditContactProps&) const = default;
};

// The contact form: adds a contact, or edits the one of the id once it is loaded.
ui::Node AddEditContactContent(const AddEditContactProps& props);

// One contact, stored under its id as the signed-in user's.
struct ContactStore {
    using Record = Contact;
    static constexpr std::string_view kTable = records::kContactTable;
    static std::string key_of(const Contact& contact) { return contact.contact_id; }
    static base::Result<std::uint64_t> write(const std::optional<std::string>& previous, const Contact& contact);
};

// Fills the form with the stored contact of this id, each field the user has not typed into meanwhile; a blank id,
// an unknown one or a failed read leave it. A failed read is logged and shown in the form's toast.
ui::Task<bool> load_contact(std::string contact_id, std::string user_id, app::common::WorkingCopy<Contact> form);

// The save of the form the page showed as `key`, in its turn after the saves of the contact pressed before it: the
// toast tells the outcome; after a success a form that still shows what was saved starts a new contact of the user,
// one typed into since keeps the text, tied to the stored contact; after a failure it keeps what was typed.
ui::Task<> contact_form_action(std::string user_id, app::common::WorkingCopy<Contact> form, std::string key);

}  // namespace app::parts::job_application
