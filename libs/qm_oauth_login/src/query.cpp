/*
 * Splits the query of a request target into pairs and keeps the first value of four known
 * parameters, which the redirect listener then checks.
 */
#include "query.hpp"

#include <qm_string_utils/string_utils.hpp>

namespace qm_oauth_login {

namespace {

std::string form_decode(std::string_view text) {
    return qm_string_utils::percent_decode(text, qm_string_utils::PlusSign::Blank);
}

}  // namespace

QueryValues first_query_values(std::string_view target) {
    QueryValues values;
    const auto question = target.find('?');
    if (question == std::string_view::npos)
        return values;
    std::string_view query = target.substr(question + 1);
    // Without a "#", find returns npos and substr keeps the whole query.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        // Decoding comes after the splitting, so an escaped separator stays part of its value:
        // code=a%26b gives "a&b".
        const std::string name = form_decode(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? "" : form_decode(pair.substr(equals + 1));
        for (auto [key, slot] :
             {std::pair{"code", &values.code}, std::pair{"state", &values.state}, std::pair{"error", &values.error},
              std::pair{"error_description", &values.error_description}}) {
            // A slot counts as filled even by an empty value: code=&code=x keeps the empty one.
            if (name == key && !*slot)
                *slot = value;
        }
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    }
    return values;
}

}  // namespace qm_oauth_login
