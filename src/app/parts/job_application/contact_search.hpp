#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "records/contact.hpp"
#include "ui/node.hpp"
#include "ui/option_list.hpp"
#include "ui/task.hpp"

// What the pages that pick contacts share: the contact record, the search and the picker's options.
namespace app::parts::job_application {

using Contact = records::Contact;

// The user's contacts whose name, company, title or e-mail contains `search` (trimmed), ordered by name,
// company, title and e-mail; a blank search lists all of them. The query runs on the worker pool.
ui::Task<base::Result<std::vector<Contact>>> find_contacts(std::string search, std::string user_id);

// The options of a contact picker: first a blank one of value "None", then one per contact with its id as value
// and "name - company" as text (the " - " stays without a company). The contact whose id is `selected` is chosen,
// else the blank one.
std::vector<ui::Node> contact_options(const std::vector<Contact>& contacts, std::string_view selected);

// The same options as a list that many pickers share (ui/option_list.hpp).
ui::OptionList contact_choices(const std::vector<Contact>& contacts);

}  // namespace app::parts::job_application
