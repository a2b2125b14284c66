#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <base/result.hpp>

#include "records/contact_info.hpp"

// The contact information page's reads and writes on the profile database. They block: pages run them on the
// worker pool.
namespace operations {

using records::ContactInfo;

// The record a user without stored contact information starts from. Its phone type is the first entry of the
// page's phone-type list, which has no empty choice: the list shows it, so a save stores it.
[[nodiscard]] ContactInfo new_contact_info(std::string user_id);

[[nodiscard]] base::Result<std::optional<ContactInfo>> load_contact_info(const std::string& user_id);

[[nodiscard]] base::Result<std::uint64_t> save_contact_info(const ContactInfo& record);

}  // namespace operations
