#pragma once

#include <string>

namespace records {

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
