/*
 * Pins the string helpers down with tables of inputs and expected results, one table per test.
 * Each loop opens a trace with a text of the row, so a failure names the row and not just the
 * shared line. Bytes outside ASCII are written as hex escapes, and a literal is split where the
 * next letter would otherwise be read as a further hex digit.
 */
#include <qm_string_utils/string_utils.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using qm_string_utils::hex_digit_value;
using qm_string_utils::is_valid_utf8;
using qm_string_utils::percent_decode;
using qm_string_utils::percent_encode;
using qm_string_utils::PlusSign;
using qm_string_utils::skip_chars;
using qm_string_utils::to_valid_utf8;
using qm_string_utils::trim;

TEST(StringUtils, skip_chars_counts_characters_not_bytes) {
    struct Case {
        std::string_view text;
        std::size_t count;
        std::string_view expected;
    };
    // A count of 5 lands exactly on the end of "hello" and 9 runs past it; both must give an empty
    // text.
    const Case cases[] = {
        {"hello", 0, "hello"},
        {"hello", 2, "llo"},
        {"hello", 5, ""},
        {"hello", 9, ""},
        {"", 3, ""},
        {"h\xC3\xA9llo", 2, "llo"},  // é is two bytes
        {"\xE2\x82\xAC\xE2\x82\xAC"
         "ab",
         1,
         "\xE2\x82\xAC"
         "ab"},                         // € is three bytes
        {"\xF0\x9F\x98\x80x", 1, "x"},  // an emoji is four bytes
        {"\xF0\x9F\x98\x80", 1, ""},
        {"\xFF"
         "ab",
         1, "ab"},  // a stray byte counts as one character
    };
    for (const Case& c : cases) {
        // The count belongs in the trace because several rows share the same text.
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.count));
        EXPECT_EQ(skip_chars(c.text, c.count), c.expected);
    }
}

TEST(StringUtils, trim_removes_unicode_white_space_at_both_ends) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // The multi-byte rows exercise the backward search for the start of the last character. In the
    // last row the leading blank goes, but the byte 0xA0 stays: U+00A0 is white space only in its
    // two-byte form C2 A0.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {" cache ", "cache"},
        {"\t\r\n db\n", "db"},
        {"a b", "a b"},
        {"\xC2\xA0settings\xE3\x80\x80", "settings"},  // no-break space, ideographic space
        {"\xE2\x80\x83x\xE2\x80\xA8", "x"},            // em space, line separator
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},            // zero-width space is not white space
        {"caf\xC3\xA9 ", "caf\xC3\xA9"},
        {" \xA0", "\xA0"},  // a lone continuation byte stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim(c.text), c.expected);
    }
}

// The number of replacement characters follows the decoding steps. In "\xED\xA0\x80" the second
// byte is already out of range, so the lead byte and the two left over count separately, three in
// all. "\xE2\x82" is a correct beginning that merely stops, so it counts once.
TEST(StringUtils, ill_formed_sequences_become_replacement_characters) {
    struct Case {
        std::string_view text;
        bool valid;
        std::string_view repaired;
    };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         false,
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong form
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
        {"\xE2\x82", false, "\xEF\xBF\xBD"},                                              // cut short: one replacement
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both helpers see the same row, so a text reported as valid must also come back
        // unchanged.
        EXPECT_EQ(is_valid_utf8(c.text), c.valid);
        EXPECT_EQ(to_valid_utf8(c.text), c.repaired);
    }
}

TEST(StringUtils, percent_decode_reads_escapes_and_keeps_broken_ones) {
    struct Case {
        std::string_view text;
        PlusSign plus;
        std::string_view decoded;
    };
    // "a+b%2B" appears under both settings to show that only the bare plus depends on them; the
    // escaped one is a plus either way.
    const Case cases[] = {
        {"a%20b%2fc%2F", PlusSign::Literal, "a b/c/"},
        {"caf%C3%A9", PlusSign::Literal, "caf\xC3\xA9"},
        {"100%", PlusSign::Literal, "100%"},      // nothing after the sign
        {"%4", PlusSign::Literal, "%4"},          // one digit only
        {"%zz%4g", PlusSign::Literal, "%zz%4g"},  // not hex
        {"%41", PlusSign::Literal, "A"},          // escape at the very end
        {"a+b%2B", PlusSign::Literal, "a+b+"},
        {"a+b%2B", PlusSign::Blank, "a b+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percent_decode(c.text, c.plus), c.decoded);
    }
    // Both letter cases are accepted, and 'g' is the first letter past the digits.
    EXPECT_EQ(hex_digit_value('f'), 15);
    EXPECT_EQ(hex_digit_value('A'), 10);
    EXPECT_EQ(hex_digit_value('g'), std::nullopt);
}

TEST(StringUtils, percent_encode_keeps_the_unreserved_and_the_asked_characters) {
    struct Case {
        std::string_view text;
        std::string_view also_kept;
        std::string_view encoded;
    };
    // The row with control bytes passes an explicit length of 4, since a view made from the bare
    // literal would end at its leading zero byte and be empty.
    const Case cases[] = {
        {"", "", ""},
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"a b/c?d#e%f+g=h&i", "", "a%20b%2Fc%3Fd%23e%25f%2Bg%3Dh%26i"},
        {"/tmp/a b?/c#%", "/", "/tmp/a%20b%3F/c%23%25"},  // a path keeps its separators
        {"x:y@z [1]", ":@[]", "x:y@z%20[1]"},
        {"caf\xC3\xA9", "", "caf%C3%A9"},  // every byte of a character, upper-case digits
        {std::string_view("\x00\x1F\x7F\xFF", 4), "", "%00%1F%7F%FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(percent_encode(c.text, c.also_kept), c.encoded);
    }
    std::string every_byte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte)
        every_byte += static_cast<char>(byte);
    // Encoding and then decoding must restore all 256 byte values, including zero, the percent
    // sign and the plus. Both calls leave their last parameter at its default.
    EXPECT_EQ(percent_decode(percent_encode(every_byte)), every_byte);
}

}  // namespace
