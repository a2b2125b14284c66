#include "query.hpp"

namespace qm_oauth_login {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A broken escape stays as written.
std::string form_decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

QueryValues first_query_values(std::string_view target) {
    QueryValues values;
    const auto question = target.find('?');
    if (question == std::string_view::npos)
        return values;
    std::string_view query = target.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        const std::string name = form_decode(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? "" : form_decode(pair.substr(equals + 1));
        for (auto [key, slot] :
             {std::pair{"code", &values.code}, std::pair{"state", &values.state}, std::pair{"error", &values.error},
              std::pair{"error_description", &values.error_description}}) {
            if (name == key && !*slot)
                *slot = value;
        }
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    }
    return values;
}

}  // namespace qm_oauth_login
