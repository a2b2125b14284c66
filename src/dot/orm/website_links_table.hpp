#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include "records/website_link.hpp"

// The user's web links: one row of links per kind and user, deleted softly by stamping delete_timestamp.
namespace dot::orm::website_links {

using records::WebsiteLink;

[[nodiscard]] base::Result<WebsiteLink> from_row(const qm_dbutils::Row& row);

// The statement of select_website_links, for the callers that log it.
[[nodiscard]] const std::string& select_website_links_sql();

// The user's links that are not deleted, by kind.
[[nodiscard]] base::Result<std::vector<WebsiteLink>> select_website_links(const qm_dbutils::SqlExecutor& db,
                                                                          std::string_view user_id);

// Inserts the link, or rewrites the stored link of its kind: the new address, update_timestamp stamped,
// sync_timestamp and delete_timestamp cleared (so a deleted kind comes back).
[[nodiscard]] base::Result<std::uint64_t> save_website_link(const qm_dbutils::SqlExecutor& db, const WebsiteLink& link);

// Marks the user's link of the kind deleted; the number of rows marked (0 when none is stored).
[[nodiscard]] base::Result<std::uint64_t> delete_website_link(const qm_dbutils::SqlExecutor& db,
                                                              std::string_view user_id, std::string_view page_id);

}  // namespace dot::orm::website_links
