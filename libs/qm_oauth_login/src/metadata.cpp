/*
 * Turns two kinds of provider settings text into values: a metadata document into its endpoints,
 * and a port list into numbers. The metadata reader parses the JSON while counting top-level keys,
 * then fills one slot per known field from either an array or an object, and finally checks that
 * the required ones arrived. It is strict and stops at the first error, whereas the port reader
 * drops what it cannot read and carries on.
 */
#include <qm_oauth_login/metadata.hpp>

#include <qm_string_utils/string_utils.hpp>

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <set>

namespace qm_oauth_login::oauth_config {

namespace {

using nlohmann::json;

struct Field {
    std::string_view name;
    bool required;
};
// The order is a contract: slots_of lists its targets in the same order, array documents are read
// by position, and the final check takes the first two entries as the required ones.
constexpr std::array<Field, 7> kFields{{{"authorization_endpoint", true},
                                        {"token_endpoint", true},
                                        {"userinfo_endpoint", false},
                                        {"device_authorization_endpoint", false},
                                        {"revocation_endpoint", false},
                                        {"introspection_endpoint", false},
                                        {"jwks_uri", false}}};

// The two required endpoints go through separate optionals because a plain string member could not
// tell a missing value from an empty one. The pointers refer to the caller's objects, which must
// stay in place while the slots are used.
std::array<std::optional<std::string>*, 7> slots_of(OAuth2Metadata& metadata, std::optional<std::string>& first,
                                                    std::optional<std::string>& second) {
    return {&first,
            &second,
            &metadata.userinfo_endpoint,
            &metadata.device_authorization_endpoint,
            &metadata.revocation_endpoint,
            &metadata.introspection_endpoint,
            &metadata.jwks_uri};
}

base::Result<void> read_field(const Field& field, const json& value, std::optional<std::string>& slot) {
    if (value.is_string()) {
        slot = value.get<std::string>();
        return {};
    }
    // Null leaves an optional field's slot empty, as if the member were absent; for a required
    // field it is a type error.
    if (value.is_null() && !field.required)
        return {};
    return base::Error("invalid type for field `" + std::string(field.name) + "`: expected a string");
}

}  // namespace

base::Result<OAuth2Metadata> parse_oauth2_metadata(std::string_view json_text) {
    // nlohmann keeps the last of two equal keys, so duplicates are counted while parsing.
    std::multiset<std::string> top_level_keys;
    json document;
    try {
        document = json::parse(json_text, [&](int depth, json::parse_event_t event, json& parsed) {
            // Depth 1 is the outermost object, so equal names inside nested objects do not count
            // as duplicates.
            if (depth == 1 && event == json::parse_event_t::key)
                top_level_keys.insert(parsed.get<std::string>());
            // Returning false would drop the element from the parsed document.
            return true;
        });
    } catch (const json::exception& error) {
        return base::Error(std::string("metadata is not JSON: ") + error.what());
    }

    OAuth2Metadata metadata;
    std::optional<std::string> authorization;
    std::optional<std::string> token;
    const auto slots = slots_of(metadata, authorization, token);

    if (document.is_array()) {
        // Optional values still need their place: a document with just the required two is written
        // with five trailing nulls.
        if (document.size() != kFields.size())
            return base::Error("metadata array must hold exactly 7 values");
        for (std::size_t i = 0; i < kFields.size(); ++i)
            TRY(read_field(kFields[i], document[i], *slots[i]));
    } else if (document.is_object()) {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const std::string name(kFields[i].name);
            // The count is looked up for known names alone, so a repeated unknown member is
            // tolerated.
            if (top_level_keys.count(name) > 1)
                return base::Error("duplicate field `" + name + "`");
            if (auto member = document.find(name); member != document.end())
                TRY(read_field(kFields[i], *member, *slots[i]));
        }
    } else {
        return base::Error("metadata must be a JSON object");
    }

    // Matters for objects, where a member can be absent; an array has already failed in
    // read_field. An empty string counts as present.
    for (std::size_t i = 0; i < 2; ++i) {
        if (!*slots[i])
            return base::Error("missing field `" + std::string(kFields[i].name) + "`");
    }
    metadata.authorization_endpoint = std::move(*authorization);
    metadata.token_endpoint = std::move(*token);
    return metadata;
}

// For example, "8080,+9000,x,,0" gives 8080, 9000 and 0. Order and duplicates are kept, and no
// upper port limit is applied here.
std::vector<std::uint64_t> parse_port_list(std::string_view text) {
    std::vector<std::uint64_t> ports;
    while (true) {
        const auto comma = text.find(',');
        std::string_view piece = qm_string_utils::trim(text.substr(0, comma));
        if (!piece.empty() && piece.front() == '+')
            piece.remove_prefix(1);
        std::uint64_t port = 0;
        // Checked after one "+" is removed, so "++1" and "-1" are both skipped.
        const bool digits_only = !piece.empty() && piece.find_first_not_of("0123456789") == std::string_view::npos;
        if (digits_only) {
            const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), port);
            // Digits alone may still overflow: 18446744073709551616 is one above the largest
            // 64-bit value and is skipped.
            if (error == std::errc() && end == piece.data() + piece.size())
                ports.push_back(port);
        }
        // Tested after the piece is handled, so the text behind the last comma is read too.
        if (comma == std::string_view::npos)
            return ports;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace qm_oauth_login::oauth_config
