#pragma once

#include "ui/node.hpp"

namespace app::parts::job_application {

// The contact list: a search box that queries the user's contacts, and five column filters that narrow the
// loaded rows in memory, each row with an Edit link to its contact form.
ui::Node ContactListContent();

}  // namespace app::parts::job_application
