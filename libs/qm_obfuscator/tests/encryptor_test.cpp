/*
 * Checks the opening of protected texts, from fixed samples to damaged ones. The fixed samples do
 * not depend on the helper that builds the other texts, so a mistake shared by helper and decoder
 * would still show. The fault table damages one layer or argument at a time and expects the
 * message of the step that notices it. The included logger setup matters, since most of those
 * messages are log lines.
 */
#include <qm_obfuscator/encryptor.hpp>

#include "logger_setup.hpp"
#include "protect_for_test.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using qm_obfuscator::decrypt;
using qm_obfuscator::testing::protect_for_test;
using ::testing::HasSubstr;

const std::string kAlphabet = "zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA9876543210\xC3\x84\xC3\x96";
// Must be 16 bytes, because the helper passes it to the cipher as a bare pointer without a length.
const std::string kIv = "0123456789abcdef";

// Made with an independent AES implementation and the same layers, initialisation vector 00 01 .. 0f.
TEST(Encryptor, known_answers) {
    EXPECT_EQ(decrypt("lPnQpwKwk7SdjRimf7OdicWFl8SKZMCDqc51p6CeZ9ifW8OPVwy6nw4JVO41UNuCWtmgZMnKecaYWgP", "settings key",
                      kAlphabet)
                  .value(),
              "prod:\n  oauthtoken: k3y \xE2\x9C\x93");
    // Key bytes 01 .. 28: only the first 32 count.
    std::string forty;
    for (int i = 1; i <= 40; ++i)
        forty.push_back(static_cast<char>(i));
    const std::string text = "lPnQpwKwk7SdjRimf7OdicWFavrOaBCbYMGngOm2WNXBnQGNawWzjj";
    EXPECT_EQ(decrypt(text, forty, kAlphabet).value(), "forty");
    // The changed tail begins at byte 33 of the key and the "==" is stripped by the base64 step,
    // so neither may alter the result.
    EXPECT_EQ(decrypt(text + "==", forty.substr(0, 32) + "other tail", kAlphabet).value(), "forty");
}

TEST(Encryptor, short_keys_are_padded_with_zero_bytes) {
    // The helper is given all 32 key bytes, so the padding under test is the one done by decrypt.
    const std::string protected_text =
        protect_for_test("value", std::string("five!") + std::string(27, '\0'), kIv, kAlphabet);
    EXPECT_EQ(decrypt(protected_text, "five!", kAlphabet).value(), "value");
}

TEST(Encryptor, faults_are_errors) {
    struct Case {
        const char* name;
        std::string text;
        std::string key;
        std::string alphabet;
        std::string expected;  // a part of the error text
    };
    // A wrong key can by chance produce valid padding, about once in 256 tries. Key, vector and
    // text are fixed here, so the outcome is the same on each run; after changing one of them,
    // check that the "wrong key" case still ends in the padding error.
    const std::string key = "the key";
    const std::string good = protect_for_test("plain", key, kIv, kAlphabet);
    std::string flipped = good;
    // Near its end the text carries cipher text, not the vector, and "plain" fills a single block,
    // so a change here garbles the padding. The choice between a and b makes sure that the symbol
    // really changes.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'a' ? 'b' : 'a';
    // The cases built without padding control the last plain bytes directly: 0 and 17 lie just
    // outside the range 1 to 16, and an ending of 1, 2 claims two padding bytes of which only one
    // is a 2. "\xC3\x28" has correct padding but breaks off a two-byte character, so it reaches
    // the UTF-8 check.
    const Case cases[] = {
        {"empty key", good, "", kAlphabet, "Could not dencrypt. Error: Empty key"},
        {"wrong key", good, "not the key", kAlphabet, "Could not dencrypt. Error: Unpad Error"},
        {"flipped symbol", flipped, key, kAlphabet, "Could not dencrypt. Error: Unpad Error"},
        {"vector only", protect_for_test("", key, kIv, kAlphabet, false), key, kAlphabet,
         "Could not dencrypt. Error: Unpad Error"},
        {"not whole blocks", good.substr(0, good.size() - 4), key, kAlphabet, "Could not dencrypt. Error:"},
        {"shorter than a vector", qm_obfuscator::testing::encode_custom_base64("short", kAlphabet), key, kAlphabet,
         "Could not dencrypt. Error:"},
        {"padding byte 0", protect_for_test(std::string(16, '\0'), key, kIv, kAlphabet, false), key, kAlphabet,
         "Unpad Error"},
        {"padding byte 17", protect_for_test(std::string(16, '\x11'), key, kIv, kAlphabet, false), key, kAlphabet,
         "Unpad Error"},
        {"uneven padding", protect_for_test(std::string(14, 'a') + "\x01\x02", key, kIv, kAlphabet, false), key,
         kAlphabet, "Unpad Error"},
        {"not UTF-8", protect_for_test("\xC3\x28", key, kIv, kAlphabet), key, kAlphabet, "utf-8"},
        {"outside the alphabet", good + "+", key, kAlphabet, "Invalid character: +"},
        {"bad alphabet", good, key, kAlphabet.substr(1), "Alphabet must contain exactly 64 unique characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = decrypt(c.text, c.key, c.alphabet);
        // The streamed value is evaluated only when the assertion fails, which is when a value
        // exists.
        ASSERT_TRUE(opened.is_error()) << opened.value();
        EXPECT_THAT(opened.error().text(), HasSubstr(c.expected));
    }
}

TEST(Encryptor, full_padding_block_and_multibyte_texts_open) {
    // Sixteen bytes fill a block, so a whole block of padding follows; the empty text is padding
    // alone and must open as an empty value, not as an error.
    for (std::string plain : {std::string(16, 'x'), std::string("\xF0\x9F\x94\x91 key"), std::string()}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(decrypt(protect_for_test(plain, "k", kIv, kAlphabet), "k", kAlphabet).value(), plain);
    }
}

}  // namespace
