/*
 * Searches, fetches and saves contacts through a shared Table description of the record. Lookup by
 * id and saving use the statements of that Table, while the pattern search has its own SQL in two
 * forms, one for the whole list and one for its first rows. Both the Table and the search
 * statements are built on first use and kept for the process.
 */
#include "dot/orm/contacts_table.hpp"

#include <qm_logger/logger.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/table.hpp"

namespace dot::orm::contacts {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::contacts";

constexpr Column<Contact> kColumns[] = {
    {"contact_id", &Contact::contact_id, Role::Key},
    {"user_id", &Contact::user_id, Role::Owner},  // a contact of another user is no row to update
    {"contact_name", &Contact::contact_name},
    {"contact_company", &Contact::contact_company},
    {"contact_title", &Contact::contact_title},
    {"contact_email", &Contact::contact_email},
    {"contact_phone", &Contact::contact_phone},
};

const Table<Contact>& table() {
    static const Table<Contact> contact(
        {.name = "contact", .columns = kColumns, .stamps = {Stamp::Updated, Stamp::Unsynced}});
    return contact;
}

// Both forms come from one text, so their conditions and order cannot drift apart. The lambda
// receives " NOT INDEXED" with an empty end, or " INDEXED BY" the named index with "\nLIMIT ?".
// SQLite refuses an INDEXED BY statement whose index is missing or unusable, so renaming that
// index in the schema must be matched here.
const ListStatement& by_pattern_statements() {
    static const ListStatement statements = list_statement_forms(
        "contact_contact_name_contact_company", [](std::string_view reading, std::string_view end) {
            // The columns come from the Table, so the search selects what from_row reads.
            return "SELECT " + table().column_list() +
                   " \n"
                   "FROM contact" +
                   std::string(reading) +
                   " \n"
                   "WHERE (contact_name LIKE ? OR contact_company LIKE ? OR contact_title LIKE ? OR contact_email LIKE "
                   "?)\n"
                   "AND user_id = ?\n"
                   "order by contact_name, contact_company, contact_title, contact_email" +
                   std::string(end);
        });
    return statements;
}

}  // namespace

base::Result<Contact> from_row(const qm_dbutils::Row& row) {
    return table().read(row);
}

base::Result<std::vector<Contact>> select_contacts_by_pattern(const qm_dbutils::SqlExecutor& db,
                                                              std::string_view pattern, std::string_view user_id,
                                                              std::optional<std::size_t> first) {
    const std::string like = contains_pattern(pattern);
    const ListStatement& statements = by_pattern_statements();
    // Tests whether `first` is present, not its value, as fetch_list does, so the logged statement
    // is the one that runs. A `first` of 0 still picks the limited form and yields no rows.
    qm_logger::log(qm_logger::kVerbose, kModule, "select_contacts_by_pattern",
                   [&] { return "SQL Statement: " + (first ? statements.first_rows : statements.all); });
    // The pattern fills the four LIKE placeholders and the user id the fifth. With `first` at 20,
    // fetch_list appends 20 as the sixth value, for LIMIT.
    return fetch_list(db, statements, first, from_row, like, like, like, like, user_id);
}

base::Result<std::optional<Contact>> get_contact_by_id(const qm_dbutils::SqlExecutor& db, std::string_view contact_id) {
    const std::string& sql = table().select_by_key();
    qm_logger::log(qm_logger::kVerbose, kModule, "get_contact_by_id",
                   [&] { return "Contact id " + std::string(contact_id) + ". Query: " + sql; });
    return fetch_record(db, sql, {contact_id}, from_row);
}

base::Result<std::uint64_t> upsert_contact(const qm_dbutils::SqlExecutor& db, const Contact& contact) {
    // Refused before the Table is involved, so a contact without an owner is never written.
    if (contact.user_id.empty())
        return base::Error("the contact has no user: sign in again");
    return table().save(db, contact);
}

}  // namespace dot::orm::contacts
