/*
 * Holds the choices of the contact form's three lists as constant vectors and hands them out by
 * reference. In each pair the first text is the value kept in the record and the second is what
 * the user reads, so a label can be reworded freely, while a changed value no longer matches the
 * records stored with the old one.
 */
#include "app/parts/profile/contact_info_options.hpp"

namespace app::parts::profile::contact_info {

namespace {

// Sorted by label, not by code, which is why "MP" stands between "ND" and "OH". A new entry
// belongs where its name falls.
const std::vector<ui::SelectOption> kStates = {
    {"AL", "Alabama"},
    {"AK", "Alaska"},
    {"AS", "American Samoa"},
    {"AZ", "Arizona"},
    {"AR", "Arkansas"},
    {"CA", "California"},
    {"CO", "Colorado"},
    {"CT", "Connecticut"},
    {"DE", "Delaware"},
    {"FL", "Florida"},
    {"GA", "Georgia"},
    {"GU", "Guam"},
    {"HI", "Hawaii"},
    {"ID", "Idaho"},
    {"IL", "Illinois"},
    {"IN", "Indiana"},
    {"IA", "Iowa"},
    {"KS", "Kansas"},
    {"KY", "Kentucky"},
    {"LA", "Louisiana"},
    {"ME", "Maine"},
    {"MD", "Maryland"},
    {"MA", "Massachusetts"},
    {"MI", "Michigan"},
    {"MN", "Minnesota"},
    {"MS", "Mississippi"},
    {"MO", "Missouri"},
    {"MT", "Montana"},
    {"NE", "Nebraska"},
    {"NV", "Nevada"},
    {"NH", "New Hampshire"},
    {"NJ", "New Jersey"},
    {"NM", "New Mexico"},
    {"NY", "New York"},
    {"NC", "North Carolina"},
    {"ND", "North Dakota"},
    {"MP", "Northern Mariana Islands"},
    {"OH", "Ohio"},
    {"OK", "Oklahoma"},
    {"OR", "Oregon"},
    {"PA", "Pennsylvania"},
    {"PR", "Puerto Rico"},
    {"RI", "Rhode Island"},
    {"SC", "South Carolina"},
    {"SD", "South Dakota"},
    {"TN", "Tennessee"},
    {"TX", "Texas"},
    {"VI", "U.S. Virgin Islands"},
    {"UT", "Utah"},
    {"VT", "Vermont"},
    {"VA", "Virginia"},
    {"WA", "Washington"},
    {"WV", "West Virginia"},
    {"WI", "Wisconsin"},
    {"WY", "Wyoming"},
};

// Some codes also occur among the states with another meaning: "CA" is Canada here and California
// there. The two lists feed separate fields of the record, so a code must be read together with
// its field.
const std::vector<ui::SelectOption> kCountries = {
    {"AG", "Antigua & Barbuda"},
    {"AR", "Argentina"},
    {"AU", "Australia"},
    {"BD", "Bangladesh"},
    {"BB", "Barbados"},
    {"BZ", "Belize"},
    {"BO", "Bolivia"},
    {"BS", "Bahamas"},
    {"CA", "Canada"},
    {"CL", "Chile"},
    {"CO", "Colombia"},
    {"CR", "Costa Rica"},
    {"CU", "Cuba"},
    {"DM", "Dominica"},
    {"DO", "Dominican Republic"},
    {"EC", "Ecuador"},
    {"ES", "Spain"},
    {"FJ", "Fiji"},
    {"GH", "Ghana"},
    {"GQ", "Equatorial Guinea"},
    {"GT", "Guatemala"},
    {"GD", "Grenada"},
    {"HN", "Honduras"},
    {"IE", "Ireland"},
    {"IN", "India"},
    {"JM", "Jamaica"},
    {"KE", "Kenya"},
    {"KN", "Saint Kitts & Nevis"},
    {"LC", "Saint Lucia"},
    {"MT", "Malta"},
    {"MX", "Mexico"},
    {"NG", "Nigeria"},
    {"NI", "Nicaragua"},
    {"NZ", "New Zealand"},
    {"PA", "Panama"},
    {"PE", "Peru"},
    {"PK", "Pakistan"},
    {"PH", "Philippines"},
    {"PR", "Puerto Rico"},
    {"PY", "Paraguay"},
    {"SG", "Singapore"},
    {"SC", "Seychelles"},
    {"SV", "El Salvador"},
    {"TT", "Trinidad & Tobago"},
    {"UG", "Uganda"},
    {"UK", "United Kingdom"},
    {"US", "United States"},
    {"UY", "Uruguay"},
    {"VE", "Venezuela"},
    {"ZA", "South Africa"},
    {"ZM", "Zambia"},
    {"ZW", "Zimbabwe"},
};

// The page puts no "None" option before these, unlike the other two lists, so "cell" is the first
// choice. Take care when reordering: the phone type of a new record is meant to be the one the
// list shows.
const std::vector<ui::SelectOption> kPhoneTypes = {
    {"cell", "Cell"},
    {"home", "Home"},
    {"office", "Office"},
};

}  // namespace

// The reference stays valid until the program ends, but the list is filled during start-up, so
// constants in other source files must not read it while they are being set up.
const std::vector<ui::SelectOption>& state_options() {
    return kStates;
}

const std::vector<ui::SelectOption>& country_options() {
    return kCountries;
}

// The page passes this list on as it is, while it builds extended copies of the other two.
const std::vector<ui::SelectOption>& phone_type_options() {
    return kPhoneTypes;
}

}  // namespace app::parts::profile::contact_info
