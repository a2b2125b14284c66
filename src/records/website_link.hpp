#pragma once

#include <string>

namespace records {

// One of the user's web links (table `links`): one per kind and user.
struct WebsiteLink {
    std::string user_id;
    std::string page_id;  // the kind
    std::string page_url;

    bool operator==(const WebsiteLink&) const = default;
};

}  // namespace records
