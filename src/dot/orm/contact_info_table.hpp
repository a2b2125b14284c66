#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include "records/contact_info.hpp"

// The user's own contact information: one row of contact_info per user, keyed by the user id.
namespace dot::orm::contact_info {

using records::ContactInfo;

// A NULL column reads as an empty text.
[[nodiscard]] base::Result<ContactInfo> from_row(const qm_dbutils::Row& row);

// The user's stored record, if there is one.
[[nodiscard]] base::Result<std::optional<ContactInfo>> select_contact_info(const qm_dbutils::SqlExecutor& db,
                                                                           std::string_view user_id);

// Inserts the record, or rewrites the user's stored one (stamping update_timestamp, clearing sync_timestamp).
// Every field is written as a text, the empty ones included.
[[nodiscard]] base::Result<std::uint64_t> save_contact_info(const qm_dbutils::SqlExecutor& db,
                                                            const ContactInfo& record);

}  // namespace dot::orm::contact_info
