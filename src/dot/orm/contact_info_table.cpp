/*
 * Reads and saves contact_info rows by describing the record once, as a column list, and handing
 * the work to a shared Table. The select, the row reading and the save all go through that one
 * description, so a column added to the list reaches them together.
 */
#include "dot/orm/contact_info_table.hpp"

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/table.hpp"

namespace dot::orm::contact_info {

namespace {

constexpr Column<ContactInfo> kColumns[] = {
    {"user_id", &ContactInfo::user_id, Role::Key},
    {"first_name", &ContactInfo::first_name},
    {"middle_name", &ContactInfo::middle_name},
    {"last_names", &ContactInfo::last_names},
    {"street", &ContactInfo::street},
    {"postal_code", &ContactInfo::postal_code},
    {"city", &ContactInfo::city},
    {"state", &ContactInfo::state},
    {"region", &ContactInfo::region},
    {"country", &ContactInfo::country},
    {"phone_type", &ContactInfo::phone_type},
    {"phone_number", &ContactInfo::phone_number},
    {"email", &ContactInfo::email},
};

// The function-local static is built on the first call, once even with concurrent callers, and
// then reused.
const Table<ContactInfo>& table() {
    static const Table<ContactInfo> contact_info(
        {.name = "contact_info", .columns = kColumns, .stamps = {Stamp::Updated, Stamp::Unsynced}});
    return contact_info;
}

}  // namespace

base::Result<ContactInfo> from_row(const qm_dbutils::Row& row) {
    return table().read(row);
}

base::Result<std::optional<ContactInfo>> select_contact_info(const qm_dbutils::SqlExecutor& db,
                                                             std::string_view user_id) {
    // The key is the user id, so the one bound value picks that user's row; from_row turns it into
    // the record.
    return fetch_record(db, table().select_by_key(), {user_id}, from_row);
}

base::Result<std::uint64_t> save_contact_info(const qm_dbutils::SqlExecutor& db, const ContactInfo& record) {
    return table().save(db, record);
}

}  // namespace dot::orm::contact_info
