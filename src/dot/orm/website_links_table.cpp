/*
 * Reads, saves and soft-deletes a user's links through a single table description that names the
 * columns, the keys and the stamps. The select and delete texts are derived from that description
 * on first use and kept for the life of the process. Failures travel back to the caller in the
 * Result.
 */
#include "dot/orm/website_links_table.hpp"

#include <qm_dbutils/rfc3339.hpp>

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/table.hpp"

namespace dot::orm::website_links {

namespace {

using qm_dbutils::Connector;
using qm_dbutils::StatementKind;

constexpr Column<WebsiteLink> kColumns[] = {
    {"user_id", &WebsiteLink::user_id, Role::Key},
    {"page_id", &WebsiteLink::page_id, Role::Key},
    {"page_url", &WebsiteLink::page_url},
};

const Table<WebsiteLink>& table() {
    static const Table<WebsiteLink> links(
        {.name = "links", .columns = kColumns, .stamps = {Stamp::Updated, Stamp::Unsynced, Stamp::Undeleted}});
    return links;
}

const std::string& delete_statement() {
    static const std::string text =
        table().on_own_row(StatementKind::Update, std::vector<std::string>{"delete_timestamp"});
    return text;
}

}  // namespace

base::Result<WebsiteLink> from_row(const qm_dbutils::Row& row) {
    return table().read(row);
}

const std::string& select_website_links_sql() {
    // The second condition is written with IS because its value is bound as null:
    // `delete_timestamp = NULL` is true for no row in SQL, while IS finds the rows that carry no
    // deletion stamp.
    static const std::string text = table().select(
        {{"user_id", "=", Connector::None}, {"delete_timestamp", "IS", Connector::And}}, "ORDER BY page_id");
    return text;
}

base::Result<std::vector<WebsiteLink>> select_website_links(const qm_dbutils::SqlExecutor& db,
                                                            std::string_view user_id) {
    return fetch_records(db, select_website_links_sql(), {user_id, nullptr}, from_row);
}

base::Result<std::uint64_t> save_website_link(const qm_dbutils::SqlExecutor& db, const WebsiteLink& link) {
    return table().save(db, link);
}

base::Result<std::uint64_t> delete_website_link(const qm_dbutils::SqlExecutor& db, std::string_view user_id,
                                                std::string_view page_id) {
    // The values are bound by position: first the new delete_timestamp, then the keys in the order
    // of kColumns. Reordering the key columns there means reordering user_id and page_id here.
    return db.execute(delete_statement(), {qm_dbutils::rfc3339_utc_now(), user_id, page_id});
}

}  // namespace dot::orm::website_links
