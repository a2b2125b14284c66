/*
 * Checks the custom base64 decoder against fixed texts, foreign characters and unusable alphabets.
 * Every test builds its decoder from an alphabet that mixes one-byte and two-byte characters, so
 * code that counted or looked up bytes would fail. Messages about the alphabet are log lines and
 * depend on the logger set up by the included header, while messages about a text's symbols are
 * plain.
 */
#include <qm_obfuscator/base64.hpp>

#include "logger_setup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using qm_obfuscator::CustomBase64Decoder;
using ::testing::HasSubstr;

// The standard alphabet reversed in parts, with two characters of two bytes each for the values 62 and 63.
const std::string kAlphabet = "zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA9876543210\xC3\x84\xC3\x96";

TEST(CustomBase64, known_answers) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // The literal with "20" is split because a hex escape takes every hex digit after it, so \x96
    // would swallow them. Its values are 63, 63, 59 and 61, which join to FF FE FD. Expected bytes
    // that contain zeros are given with a length, as a bare literal would end at the first zero.
    const Case cases[] = {
        {"gduF", "Man"},
        {"gdv", "Ma"},
        {"gj", "M"},
        {"gduF==", "Man"},
        {"\xC3\x96\xC3\x96"
         "20",
         "\xFF\xFE\xFD"},
        {"zzvxzDjuyTXrxjLowz9lwCzivSnfuibctyPZtCDWsS1TrhrQqxfNqD",
         std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17"
                     "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F !\"#$%&'",
                     40)},
        // Trailing zero bytes: one or two are dropped, of three only two.
        {"ZtPz", "hi"},
        {"bdrzzz", "ab"},
        {"bdrzzzz", std::string("ab\0", 3)},
        {"", ""},
        {"===", ""},
    };
    auto decoder = CustomBase64Decoder::create(kAlphabet).value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decoder.decode(c.text).value(), c.bytes);
    }
}

TEST(CustomBase64, characters_outside_the_alphabet_fail) {
    auto decoder = CustomBase64Decoder::create(kAlphabet).value();
    // Only "=" at the end is stripped, so one in the middle is looked up like any other symbol and
    // fails.
    EXPECT_EQ(decoder.decode("gd=uF").error().text(), "Invalid character: =");
    EXPECT_EQ(decoder.decode("gd+u").error().text(), "Invalid character: +");
    // This character shares its first byte with two in the alphabet, so it is refused only if
    // whole characters are compared, and the message must show both of its bytes.
    EXPECT_EQ(decoder.decode("gd\xC3\x9Cu").error().text(), "Invalid character: \xC3\x9C");
}

TEST(CustomBase64, alphabet_must_hold_64_distinct_characters) {
    struct Case {
        const char* name;
        std::string alphabet;
        std::string message;
    };
    const Case cases[] = {
        {"63 characters", kAlphabet.substr(0, 61) + "\xC3\x84\xC3\x96",
         "Alphabet must contain exactly 64 unique characters."},
        // 64 bytes but 63 characters: characters, not bytes, are counted.
        {"64 bytes", kAlphabet.substr(0, 64), "Alphabet must contain exactly 64 unique characters."},
        {"repeat", "y" + kAlphabet.substr(1, 61) + "yy", "Duplicate character 'y' in alphabet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto created = CustomBase64Decoder::create(c.alphabet);
        ASSERT_TRUE(created.is_error());
        // Only a part is compared because the error text is a whole log line, with more in front
        // of the level letter.
        EXPECT_THAT(created.error().text(), HasSubstr(" E qm_obfuscator::base64::new|>|" + c.message));
    }
}

}  // namespace
