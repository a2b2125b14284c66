/*
 * Looks up contacts in the background and turns them into the choices of a selection list, led by
 * "None" for no contact.
 */
#include "app/parts/job_application/contact_search.hpp"

#include "operations/contacts_op.hpp"

namespace app::parts::job_application {

// Both strings are taken by value and moved on, so the caller's own may go while the task is
// suspended.
ui::Task<base::Result<std::vector<Contact>>> find_contacts(std::string search, std::string user_id) {
    auto found = co_await ui::background(&operations::get_contacts, std::move(search), std::move(user_id),
                                         std::optional<std::size_t>());
    co_return found;
}

namespace {

std::string option_text(const Contact& contact) {
    return contact.contact_name + " - " + contact.contact_company;
}

}  // namespace

ui::OptionList contact_choices(const std::vector<Contact>& contacts) {
    std::vector<ui::Choice> choices;
    // One more than the contacts, for the "None" entry.
    choices.reserve(contacts.size() + 1);
    choices.push_back({"None", ""});
    for (const Contact& contact : contacts)
        choices.push_back({contact.contact_id, option_text(contact)});
    return ui::OptionList(std::move(choices));
}

// An id that is not among the choices, such as a contact the search did not return, is shown as
// "None".
std::string shown_choice(const ui::OptionList& choices, std::string_view contact_id) {
    return choices.holds(contact_id) ? std::string(contact_id) : std::string("None");
}

}  // namespace app::parts::job_application
