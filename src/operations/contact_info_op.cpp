/*
 * Connects the contact information page with its table: both database calls fetch the adapter
 * first and return its error at once when there is none, before the table is touched.
 * new_contact_info fills a record in memory without the database.
 */
#include "operations/contact_info_op.hpp"

#include "dot/database/init_db.hpp"
#include "dot/orm/contact_info_table.hpp"

namespace operations {

ContactInfo new_contact_info(std::string user_id) {
    ContactInfo record;
    record.user_id = std::move(user_id);
    record.phone_type = "cell";
    return record;
}

base::Result<std::optional<ContactInfo>> load_contact_info(const std::string& user_id) {
    const auto db = TRY(dot::database::get_db_adapter());
    return dot::orm::contact_info::select_contact_info(db, user_id);
}

base::Result<std::uint64_t> save_contact_info(const ContactInfo& record) {
    const auto db = TRY(dot::database::get_db_adapter());
    return dot::orm::contact_info::save_contact_info(db, record);
}

}  // namespace operations
