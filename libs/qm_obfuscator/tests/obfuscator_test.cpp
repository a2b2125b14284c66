#include <qm_obfuscator/obfuscator.hpp>

#include "logger_setup.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Obfuscator, leading_digit_hides_characters_and_the_rest_is_reversed) {
    struct Case {
        std::string text;
        std::string master_key;
    };
    const Case cases[] = {
        {"", ""},
        {"0", ""},
        {"0abc", "cba"},
        {"5", "5"},                                                   // not longer than its digit: kept whole
        {"912345678", "876543219"},                                   // 9 bytes, digit 9: kept whole
        {"3xyzABCDEF", "FEDCBA"},                                     // 10 bytes, digit 3: loses 4
        {"abc", "cba"},                                               // no digit
        {"1\xC3\xA9\xC3\xA0z\xE2\x9C\x93", "\xE2\x9C\x93z\xC3\xA0"},  // characters, not bytes
        {"2\xC3\xA9", ""},  // bytes are compared with the digit, characters dropped: nothing is left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm_obfuscator::deobfuscate(c.text), c.master_key);
    }
}

}  // namespace
