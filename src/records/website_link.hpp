#pragma once

#include <string>
#include <string_view>

namespace records {

// The table of a user's web links: the pages' writes and reads of them take turns in its area
// (app::common::area_of).
inline constexpr std::string_view kLinksTable = "links";

// One of the user's web links (table `links`): one per kind and user.
struct WebsiteLink {
    std::string user_id;
    std::string page_id;  // the kind
    std::string page_url;

    bool operator==(const WebsiteLink&) const = default;
};

}  // namespace records
