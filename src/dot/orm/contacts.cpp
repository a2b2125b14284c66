/*
 * Searches, fetches and saves contacts with SQL bound by position. Reads pass their rows through
 * from_row, while a save prepares an INSERT and an UPDATE and leaves the choice to
 * insert_else_update. The search and the UPDATE are limited to one user; the lookup by id is not.
 */
#include "dot/orm/contacts.hpp"

#include <qm_dbutils/db_statement_builder.hpp>
#include <qm_dbutils/rfc3339.hpp>
#include <qm_logger/logger.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"

namespace dot::orm::contacts {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::dot::orm::contacts";

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;

// The INSERT in upsert_contact binds its values in this order, so a change here must be made there
// too.
const std::vector<std::string> kColumns = {"contact_id",    "user_id",       "contact_name", "contact_company",
                                           "contact_title", "contact_email", "contact_phone"};

// The parentheses matter: AND binds tighter than OR, so without them the user condition would
// apply to the e-mail match alone and other users' contacts would be listed. The five placeholders
// take the pattern four times, then the user id.
constexpr std::string_view kSelectByPattern =
    "SELECT contact_id, user_id, contact_name, contact_company, contact_title, contact_email, contact_phone \n"
    "FROM contact \n"
    "WHERE (contact_name LIKE ? OR contact_company LIKE ? OR contact_title LIKE ? OR contact_email LIKE ?)\n"
    "AND user_id = ?\n"
    "order by contact_name, contact_company, contact_title, contact_email";

}  // namespace

base::Result<Contact> from_row(const qm_dbutils::Row& row) {
    // Reads by column name; the first column that fails to read returns its error and no contact.
    return Contact{
        .contact_id = TRY(row.get<std::string>("contact_id")),
        .user_id = TRY(row.get<std::string>("user_id")),
        .contact_name = TRY(row.get<std::string>("contact_name")),
        .contact_company = TRY(row.get<std::string>("contact_company")),
        .contact_title = TRY(row.get<std::string>("contact_title")),
        .contact_email = TRY(row.get<std::string>("contact_email")),
        .contact_phone = TRY(row.get<std::string>("contact_phone")),
    };
}

base::Result<std::vector<Contact>> select_contacts_by_pattern(const qm_dbutils::SqlExecutor& db,
                                                              std::string_view pattern, std::string_view user_id) {
    // A search for " ann " becomes "%ann%". A blank one becomes "%%", which matches any text that
    // is not NULL.
    const std::string like = contains_pattern(pattern);
    qm_logger::log(qm_logger::kVerbose, kModule, "select_contacts_by_pattern",
                   [] { return "SQL Statement: " + std::string(kSelectByPattern); });
    return fetch_records(db, kSelectByPattern, {like, like, like, like, user_id}, from_row);
}

base::Result<std::optional<Contact>> get_contact_by_id(const qm_dbutils::SqlExecutor& db, std::string_view contact_id) {
    // Matches on the contact id alone; the owner is found in the returned record's user_id.
    const std::string sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Select, "contact", kColumns, std::vector{WhereCondition{"contact_id", "=", Connector::None}},
        "LIMIT 1"));
    qm_logger::log(qm_logger::kVerbose, kModule, "get_contact_by_id",
                   [&] { return "Contact id " + std::string(contact_id) + ". Query: " + sql; });
    return fetch_record(db, sql, {contact_id}, from_row);
}

base::Result<std::uint64_t> upsert_contact(const qm_dbutils::SqlExecutor& db, const Contact& contact) {
    // Checked before any SQL runs, since the INSERT would otherwise store a contact with an empty
    // owner.
    if (contact.user_id.empty())
        return base::Error("the contact has no user: sign in again");
    const std::string insert = TRY(
        qm_dbutils::create_statement_string(StatementKind::Insert, "contact", kColumns, std::nullopt, std::nullopt));
    // The stored owner stays, and a contact of another user is no row to update.
    const std::string update = TRY(qm_dbutils::create_statement_string(
        StatementKind::Update, "contact",
        std::vector<std::string>{"contact_name", "contact_company", "contact_title", "contact_email", "contact_phone",
                                 "update_timestamp", "sync_timestamp"},
        std::vector{WhereCondition{"contact_id", "=", Connector::None}, WhereCondition{"user_id", "=", Connector::And}},
        std::nullopt));
    const auto& c = contact;
    // The INSERT takes seven values in the order of kColumns. The UPDATE takes nine: five texts,
    // the update time, NULL to clear sync_timestamp, then the contact id and user id for the WHERE
    // clause. When the id is stored for another user, the INSERT hits the key conflict and the
    // UPDATE matches no row, which insert_else_update returns as an error.
    return insert_else_update(
        db,
        BoundStatement{insert,
                       {c.contact_id, c.user_id, c.contact_name, c.contact_company, c.contact_title, c.contact_email,
                        c.contact_phone}},
        BoundStatement{update,
                       {c.contact_name, c.contact_company, c.contact_title, c.contact_email, c.contact_phone,
                        qm_dbutils::rfc3339_utc_now(), nullptr, c.contact_id, c.user_id}});
}

}  // namespace dot::orm::contacts
