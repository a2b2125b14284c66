#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <base/result.hpp>

#include "records/website_link.hpp"

// The web links page's reads and writes on the profile database. They block: pages run them on the worker pool.
namespace operations {

using records::WebsiteLink;

// The user's links that are not deleted, ordered by kind.
[[nodiscard]] base::Result<std::vector<WebsiteLink>> select_website_links(const std::string& user_id);

[[nodiscard]] base::Result<std::uint64_t> save_website_link(const WebsiteLink& link);

// A link whose kind changed from `old_page_id`: the old kind is marked deleted and the link saved under its new
// kind in one transaction, so the table never holds both or neither.
[[nodiscard]] base::Result<std::uint64_t> move_website_link(const std::string& old_page_id, const WebsiteLink& link);

// Marks the user's stored link of the kind deleted.
[[nodiscard]] base::Result<std::uint64_t> delete_website_link(const std::string& user_id, const std::string& page_id);

}  // namespace operations
