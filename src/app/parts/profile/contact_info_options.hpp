#pragma once

#include <vector>

#include "ui/form.hpp"

// The fixed lists of the contact information form, in the order they are shown.
namespace app::parts::profile::contact_info {

// The two-letter postal codes of the fifty states and five territories, by name.
const std::vector<ui::SelectOption>& state_options();
// Two-letter country codes ("UK" for the United Kingdom), in the product's own order.
const std::vector<ui::SelectOption>& country_options();
const std::vector<ui::SelectOption>& phone_type_options();

}  // namespace app::parts::profile::contact_info
