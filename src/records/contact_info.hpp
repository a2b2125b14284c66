#pragma once

#include <string>
#include <string_view>

namespace records {

// The table of a user's contact information: the pages' writes and reads of them take turns in its area
// (app::common::area_of).
inline constexpr std::string_view kContactInfoTable = "contact_info";

// The user's own contact information: one row of contact_info per user, keyed by the user id.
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

}  // namespace records
