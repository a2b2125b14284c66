#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "records/contact.hpp"
#include "ui/option_list.hpp"
#include "ui/task.hpp"

// What the pages that pick contacts share: the contact record, the search and the picker's options.
namespace app::parts::job_application {

using Contact = records::Contact;

// The user's contacts whose name, company, title or e-mail contains `search` (trimmed), ordered by name,
// company, title and e-mail; a blank search lists all of them. The query runs on the worker pool.
ui::Task<base::Result<std::vector<Contact>>> find_contacts(std::string search, std::string user_id);

// The options of a contact picker, as a list that many pickers share (ui/option_list.hpp): first a blank one of
// value "None", then one per contact with its id as value and "name - company" as text (the " - " stays without a
// company).
ui::OptionList contact_choices(const std::vector<Contact>& contacts);

// The value a picker of `choices` shows for the stored `contact_id`: that contact, else the blank one.
std::string shown_choice(const ui::OptionList& choices, std::string_view contact_id);

}  // namespace app::parts::job_application
