/*
 * Checks base64_encode against fixed pairs of bytes and text, covering both alphabets, with and
 * without padding.
 */
#include <qm_common/base64.hpp>

#include <gtest/gtest.h>

namespace {

using qm_common::base64_encode;
using qm_common::Base64Alphabet;
using qm_common::Base64Padding;

// The test vectors of RFC 4648, and the two bytes where the alphabets differ.
TEST(Base64, encodes_the_rfc_vectors_in_both_alphabets) {
    struct Case {
        std::string_view bytes;
        Base64Alphabet alphabet;
        Base64Padding padding;
        std::string_view text;
    };
    // Lengths 0 to 6 cover each remainder modulo 3: one byte left over gives two characters and
    // "==", two give three and "=". The bytes fb ff split into the 6-bit values 62, 63 and 60 (the
    // last filled with two zero bits), which read "+/8" or "-_8".
    const Case cases[] = {
        {"", Base64Alphabet::Standard, Base64Padding::Padded, ""},
        {"f", Base64Alphabet::Standard, Base64Padding::Padded, "Zg=="},
        {"fo", Base64Alphabet::Standard, Base64Padding::Padded, "Zm8="},
        {"foo", Base64Alphabet::Standard, Base64Padding::Padded, "Zm9v"},
        {"foob", Base64Alphabet::Standard, Base64Padding::Padded, "Zm9vYg=="},
        {"fooba", Base64Alphabet::Standard, Base64Padding::Padded, "Zm9vYmE="},
        {"foobar", Base64Alphabet::Standard, Base64Padding::Padded, "Zm9vYmFy"},
        {"foob", Base64Alphabet::UrlSafe, Base64Padding::Unpadded, "Zm9vYg"},
        {"\xfb\xff", Base64Alphabet::Standard, Base64Padding::Padded, "+/8="},
        {"\xfb\xff", Base64Alphabet::UrlSafe, Base64Padding::Unpadded, "-_8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64_encode(c.bytes, c.alphabet, c.padding), c.text);
    }
}

}  // namespace
