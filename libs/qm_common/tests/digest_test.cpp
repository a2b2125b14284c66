/*
 * Checks sha3_base64_digest against digests computed by another tool, then checks the length and
 * characters of each result.
 */
#include <qm_common/digest.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Expected values come from `openssl dgst -sha3-512 -binary | basenc --base64url` with the padding removed.
TEST(Digest, sha3_512_in_unpadded_url_safe_base64) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The 1000-byte text is longer than the 72-byte block of SHA3-512, so the hash must absorb
    // several blocks.
    const Case cases[] = {
        {"", "pp9zzKI6msXItWfcGFp1bpfJghZP4lhZ4NHcwUdcgKYVshI68fX5TBHj6UAsOsVY9QAZnZW20-MBdYWGKB3NJg"},
        {"abc", "t1GFCxpXFopWk82SS2sJbgj2IYJ0RPcNiE9dAkDScS4Q4RbpGSrzyRp-xXZH45NAVzQLTPQI1aVlkvgnTuxT8A"},
        {"qm_user_data.db", "Auh7v9vKx9RU_nsZr3QZIEE1Un8RoElwzovHKqprxd6zH37mpnSCb-zvgNrBqLmBKDz6mbV1qphk07_QzSFdZA"},
        {"h\xC3\xA9llo w\xC3\xB6rld",
         "zngbFPBJeT-gNmrc993CxGwYSciv88fIK1B4x3xbplfMK2oYNmXXHW0QJWTjK9Zq_xGmY969a84U6GAfTt5iVQ"},
        {std::string(1000, 'a'),
         "rH6VzJWqfySqqV4EDKDHmznNnMhKEKu4Td2N1eS0XPllQ6qnDQ75n7-NJ2ljmYHuH9CwJ29HVrnVBNC33hm3AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const std::string digest = qm_common::sha3_base64_digest(c.text);
        EXPECT_EQ(digest, c.expected);
        // 64 bytes are 512 bits; at 6 bits a character that takes 86, the last one carrying only 2
        // bits.
        EXPECT_EQ(digest.size(), 86U);
        // Rules out "+", "/" and "=".
        EXPECT_THAT(digest, testing::MatchesRegex("[A-Za-z0-9_-]+"));
    }
}

}  // namespace
