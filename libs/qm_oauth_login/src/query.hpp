#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm_oauth_login {

// The first value of each redirect parameter in a request target's query, decoded as a form
// ("+" is a blank, percent escapes are bytes).
struct QueryValues {
    std::optional<std::string> code;
    std::optional<std::string> state;
    std::optional<std::string> error;
    std::optional<std::string> error_description;
};
QueryValues first_query_values(std::string_view target);

}  // namespace qm_oauth_login
