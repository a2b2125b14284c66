#pragma once

#include <string>

#include "app/parts/job_application/contact_search.hpp"
#include "qm_toast/toast_state.hpp"
#include "ui/form.hpp"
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

// Fills the form with the stored contact of this id; a blank id, an unknown one or a failed read leave it. A
// failed read is logged and shown in the toast.
ui::Task<bool> load_contact(std::string contact_id, ui::Form<Contact> form, ui::Signal<qm_toast::ToastState> toast);

// The form's save: the toast tells the outcome; after a success the form starts a new contact of the user, after
// a failure it keeps what was typed.
ui::Task<> contact_form_action(std::string user_id, ui::Form<Contact> form, ui::Signal<qm_toast::ToastState> toast);

}  // namespace app::parts::job_application
