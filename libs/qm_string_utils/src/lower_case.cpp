#include <qm_string_utils/lower_case.hpp>

#include <qm_string_utils/string_utils.hpp>

#include <unicode/ucasemap.h>

#include <memory>

namespace qm_string_utils {

std::string to_lowercase(std::string_view raw) {
    const std::string text = to_valid_utf8(raw);
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: no language's special rules, the same result on every machine.
    const std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                                   &ucasemap_close);
    if (U_FAILURE(status))
        return text;
    // Lower-casing can lengthen a text (İ, two bytes, becomes three); a pass that falls short says how much room.
    std::string lower(text.size(), '\0');
    for (int pass = 0; pass < 2; ++pass) {
        status = U_ZERO_ERROR;
        const int32_t length = ucasemap_utf8ToLower(map.get(), lower.data(), static_cast<int32_t>(lower.size()),
                                                    text.data(), static_cast<int32_t>(text.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            lower.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status))
            return text;
        lower.resize(static_cast<std::size_t>(length));
        return lower;
    }
    return text;
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
    return to_lowercase(text).find(to_lowercase(part)) != std::string::npos;
}

}  // namespace qm_string_utils
