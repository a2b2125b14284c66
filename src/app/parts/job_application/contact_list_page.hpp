#pragma once

#include <string>
#include <vector>

#include "app/parts/job_application/contact_search.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

namespace app::parts::job_application {

// The contact list: a search box that queries the user's contacts, and five column filters that narrow the
// loaded rows in memory, each row with an Edit link to its contact form.
ui::Node ContactListContent();

// The list's search: a blank text runs no query and keeps the rows shown; a failed query keeps them too.
ui::Task<bool> load_contact_list(std::string search, std::string user_id, ui::Signal<std::vector<Contact>> list);

}  // namespace app::parts::job_application
