#pragma once

#include <string>
#include <string_view>

namespace records {

// The table of a user's contacts: the pages' writes and reads of them take turns in its area
// (app::common::area_of).
inline constexpr std::string_view kContactTable = "contact";

// One `contact` row; a NULL column reads as the empty text and the empty text is written back.
struct Contact {
    std::string contact_id;
    std::string user_id;
    std::string contact_name;
    std::string contact_company;
    std::string contact_title;
    std::string contact_email;
    std::string contact_phone;

    bool operator==(const Contact&) const = default;
};

}  // namespace records
