/*
 * Stores one link per user and page in the links table. Reads go through from_row, and writes
 * build their text and bind values in the same order. A delete only sets delete_timestamp; the
 * list skips rows that have it, and a later save clears it, so a row once stored is reused.
 */
#include "dot/orm/website_links.hpp"

#include <qm_dbutils/db_statement_builder.hpp>
#include <qm_dbutils/rfc3339.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"

namespace dot::orm::website_links {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;

constexpr std::string_view kTable = "links";

// These conditions end the UPDATE texts, so callers bind user_id and then page_id after the values
// being set.
std::vector<WhereCondition> by_key() {
    return {{"user_id", "=", Connector::None}, {"page_id", "=", Connector::None}};
}

}  // namespace

base::Result<WebsiteLink> from_row(const qm_dbutils::Row& row) {
    return WebsiteLink{TRY(row.get<std::string>("user_id")), TRY(row.get<std::string>("page_id")),
                       TRY(row.get<std::string>("page_url"))};
}

base::Result<std::string> select_website_links_sql() {
    return qm_dbutils::create_statement_string(
        StatementKind::Select, kTable, std::vector<std::string>{"user_id", "page_id", "page_url"},
        std::vector<WhereCondition>{{"user_id", "=", Connector::None}, {"delete_timestamp", "IS", Connector::And}},
        "ORDER BY page_id");
}

base::Result<std::vector<WebsiteLink>> select_website_links(const qm_dbutils::SqlExecutor& db,
                                                            std::string_view user_id) {
    const auto sql = TRY(select_website_links_sql());
    // The null is bound to "delete_timestamp IS ?", which keeps only the links not deleted.
    return fetch_records(db, sql, {user_id, nullptr}, from_row);
}

base::Result<std::uint64_t> save_website_link(const qm_dbutils::SqlExecutor& db, const WebsiteLink& link) {
    const auto insert_sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Insert, kTable, std::vector<std::string>{"user_id", "page_id", "page_url"}, {}, {}));
    const auto update_sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Update, kTable,
        std::vector<std::string>{"page_url", "update_timestamp", "sync_timestamp", "delete_timestamp"}, by_key(), {}));
    // The insert comes first; for a key already stored the update runs instead. Its values follow
    // the column list: the address, the time now, null for sync_timestamp and delete_timestamp,
    // then the key.
    return insert_else_update(
        db, {insert_sql, {link.user_id, link.page_id, link.page_url}},
        {update_sql, {link.page_url, qm_dbutils::rfc3339_utc_now(), nullptr, nullptr, link.user_id, link.page_id}});
}

base::Result<std::uint64_t> delete_website_link(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                                std::string_view page_id) {
    const auto sql = TRY(qm_dbutils::create_statement_string(
        StatementKind::Update, kTable, std::vector<std::string>{"delete_timestamp"}, by_key(), {}));
    // Returns the number of rows marked, 0 when the key is not stored. A link already deleted
    // still matches and gets a new timestamp.
    return db.execute(sql, {qm_dbutils::rfc3339_utc_now(), user_id, page_id});
}

}  // namespace dot::orm::website_links
