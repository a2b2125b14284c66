/*
 * Carries the contact form and the contact lists to the contacts table. The database calls get the
 * jobs adapter first, and TRY hands its error to the caller before any statement runs.
 */
#include "operations/contacts_op.hpp"

#include <qm_common/record_id.hpp>

#include "dot/database/init_db.hpp"
#include "dot/orm/contacts_table.hpp"
#include "operations/list_reader.hpp"

namespace operations {

using dot::database::get_jobs_db_adapter;

Contact new_contact(std::string user_id) {
    Contact contact;
    // The id is given here and not at the save, so saving the same form twice addresses one
    // contact instead of inserting a second.
    contact.contact_id = qm_common::new_record_id();
    contact.user_id = std::move(user_id);
    return contact;
}

base::Result<std::uint64_t> save_contact(Contact contact, std::string_view user_id) {
    // Written under the signed-in user: a record that came without one gets it, and another user's stored
    // contact is no row to update.
    contact.user_id = std::string(user_id);
    return dot::orm::contacts::upsert_contact(TRY(get_jobs_db_adapter()), contact);
}

base::Result<std::optional<Contact>> get_contact(std::string_view contact_id) {
    return dot::orm::contacts::get_contact_by_id(TRY(get_jobs_db_adapter()), contact_id);
}

base::Result<std::vector<Contact>> get_contacts(std::stop_token stop, std::string_view search, std::string_view user_id,
                                                std::optional<std::size_t> first) {
    const auto db = TRY(get_jobs_db_adapter());
    // `first` is passed twice: list_reader shapes the reading by it, and the query gets it as
    // well. `db` is a named local so that it lives until the select has returned.
    return dot::orm::contacts::select_contacts_by_pattern(list_reader(db, std::move(stop), first), search, user_id,
                                                          first);
}

}  // namespace operations
