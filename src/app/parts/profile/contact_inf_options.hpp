#pragma once

#include <span>
#include <string_view>

// The fixed lists of the contact information form, in the order they are shown.
namespace app::parts::profile::contact_inf {

struct SelectOption {
    std::string_view value;  // stored
    std::string_view label;  // shown
};

// The two-letter postal codes of the fifty states and five territories, by name.
std::span<const SelectOption> state_options();
// Two-letter country codes ("UK" for the United Kingdom), in the product's own order.
std::span<const SelectOption> country_options();
std::span<const SelectOption> phone_type_options();

}  // namespace app::parts::profile::contact_inf
