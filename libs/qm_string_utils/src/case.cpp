#include <qm_string_utils/string_utils.hpp>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace qm_string_utils {

std::string to_lower(std::string_view text) {
    // The root locale: no Turkish or Lithuanian special casing, whatever the user's locale.
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string lowered;
    unicode.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

}  // namespace qm_string_utils
