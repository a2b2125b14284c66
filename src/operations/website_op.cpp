/*
 * Reads and writes a user's web links on the profile database by way of the table functions.
 * Single statements run directly on the adapter; moving a link to another kind takes two, so they
 * share a transaction.
 */
#include "operations/website_op.hpp"

#include <qm_dbutils/transaction.hpp>
#include <qm_logger/logger.hpp>

#include "dot/database/init_db.hpp"
#include "dot/orm/website_links_table.hpp"

namespace operations {

namespace {

namespace orm = dot::orm::website_links;

}  // namespace

base::Result<std::vector<WebsiteLink>> select_website_links(const std::string& user_id) {
    const auto db = TRY(dot::database::get_db_adapter());
    // Logged before the query runs, so the line is there even when the query fails.
    qm_logger::log(qm_logger::kVerbose, "zelvora_desktop_free::dot::orm::website_links", "select_website_links",
                   [&] { return "SQL: '" + orm::select_website_links_sql() + "' id:" + user_id; });
    return orm::select_website_links(db, user_id);
}

base::Result<std::uint64_t> save_website_link(const WebsiteLink& link) {
    const auto db = TRY(dot::database::get_db_adapter());
    return orm::save_website_link(db, link);
}

base::Result<std::uint64_t> move_website_link(const std::string& old_page_id, const WebsiteLink& link) {
    const auto db = TRY(dot::database::get_db_adapter());
    auto tx = TRY(qm_dbutils::Transaction::begin(db));
    // Both statements go through tx, not db. An error in either returns before the commit, which
    // rolls back and leaves the old link in place.
    TRY(orm::delete_website_link(tx, link.user_id, old_page_id));
    // The count returned is that of the save alone, without the row marked deleted.
    const auto written = TRY(orm::save_website_link(tx, link));
    TRY(tx.commit());
    return written;
}

base::Result<std::uint64_t> delete_website_link(const std::string& user_id, const std::string& page_id) {
    const auto db = TRY(dot::database::get_db_adapter());
    return orm::delete_website_link(db, user_id, page_id);
}

}  // namespace operations
