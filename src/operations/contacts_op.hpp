#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <base/result.hpp>

#include "records/contact.hpp"

// The contact operations of the pages, on the job-search database. Each blocks while SQLite works: pages run them
// with ui::background.
namespace operations {

using records::Contact;

// An empty contact of the user under a new record id: what the contact form starts with and returns to.
[[nodiscard]] Contact new_contact(std::string user_id);

// Stores the form's contact as the signed-in user's: inserted when new, else its five texts updated. The number
// of rows written.
[[nodiscard]] base::Result<std::uint64_t> save_contact(Contact contact, std::string_view user_id);

// The contact with this id, if one is stored.
[[nodiscard]] base::Result<std::optional<Contact>> get_contact(std::string_view contact_id);

// The user's contacts that the search text finds; a blank text finds them all. The contact pickers of the job
// and interview forms list them with the empty text. `stop` interrupts the query once a newer search made it stale.
// With `first`, only the first rows, and only if they read quickly: an SQLITE_INTERRUPT error otherwise (see
// list_reader.hpp).
[[nodiscard]] base::Result<std::vector<Contact>> get_contacts(std::stop_token stop, std::string_view search,
                                                              std::string_view user_id,
                                                              std::optional<std::size_t> first);

}  // namespace operations
