#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

// The user's own contact information: one row of contact_info per user, keyed by the user id.
namespace dot::orm::contact_inf {

struct ContactInfo {
    std::string user_id;
    std::string first_name;
    std::string middle_name;
    std::string last_names;
    std::string street;
    std::string postal_code;
    std::string city;
    std::string state;
    std::string region;
    std::string country;
    std::string phone_type;
    std::string phone_number;
    std::string email;

    bool operator==(const ContactInfo&) const = default;
};

// A NULL column reads as an empty text.
[[nodiscard]] base::Result<ContactInfo> from_row(const qm_dbutils::Row& row);

// The user's stored record, if there is one.
[[nodiscard]] base::Result<std::optional<ContactInfo>> select_contact_info(const qm_dbutils::SqlExecutor& db,
                                                                           std::string_view user_id);

// Inserts the record, or rewrites the user's stored one (stamping update_timestamp, clearing sync_timestamp).
// Every field is written as a text, the empty ones included.
[[nodiscard]] base::Result<std::uint64_t> save_contact_info(const qm_dbutils::SqlExecutor& db,
                                                            const ContactInfo& record);

}  // namespace dot::orm::contact_inf
