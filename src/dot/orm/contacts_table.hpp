#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include "records/contact.hpp"

// The contacts of the job search: table `contact` of the job-search database.
namespace dot::orm::contacts {

using records::Contact;

// Reads the seven columns by name; the first missing one, or one holding neither TEXT nor NULL, is the error.
[[nodiscard]] base::Result<Contact> from_row(const qm_dbutils::Row& row);

// The user's contacts whose name, company, title or e-mail contains `pattern` trimmed of white space (a LIKE
// pattern: "%" and "_" keep their meaning, only ASCII letters ignore case), ordered by name, company, title and
// e-mail. A blank pattern lists every contact of the user. With `first`, only the first rows in that order, that
// many (see ListStatement).
[[nodiscard]] base::Result<std::vector<Contact>> select_contacts_by_pattern(
    const qm_dbutils::SqlExecutor& db, std::string_view pattern, std::string_view user_id,
    std::optional<std::size_t> first = std::nullopt);

// The contact with this id (as given, untrimmed), whoever owns it.
[[nodiscard]] base::Result<std::optional<Contact>> get_contact_by_id(const qm_dbutils::SqlExecutor& db,
                                                                     std::string_view contact_id);

// Stores the contact: a new id is inserted, a stored one of `contact.user_id` gets its five texts updated (its
// owner and insert time stay). Any other failure, or a stored id of another user, is an error and writes
// nothing. An empty `user_id` is refused. The number of rows written.
[[nodiscard]] base::Result<std::uint64_t> upsert_contact(const qm_dbutils::SqlExecutor& db, const Contact& contact);

}  // namespace dot::orm::contacts
