/*
 * Checks basE91 in both directions on the same table of pairs, then the decoder alone on a text
 * with foreign characters.
 */
#include <qm_obfuscator/base91.hpp>

#include <gtest/gtest.h>

namespace {

// Every byte value once, zero included, so the long case exercises many bit patterns. The counter
// is an int because an unsigned char would never reach 256.
std::string all_bytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Expected texts come from an independent implementation of the published algorithm.
TEST(Base91, known_answers_both_ways) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"test", "fPNKd"},
        {"Hello World!", ">OwJh>Io0Tv!8PE"},
        {std::string(1, '\0'), "AA"},
        {"\xFF", "/C"},
        {all_bytes(),
         ":C#(:C?hVB$MSiVEwndBAMZRxwFfBB;IW<}YQV!A_v$Y_c%zr4cYQPFl0,@heMAJ<:N[*T+/SFGr*`b4PD}vgYqU>cW0P*1NwV,O{cQ5u0m"
         "900[8@n4,wh?DP<2+~jQSW6nmLm1o.J,?jTs%2<WF%qb=oh|}.C+W`EI!bv\"XJ5KIV<G+aX]c[z$8)@aR67gb7p(`r4kHjOraEr8:"
         "A8y0G9Ks"
         "Dm7jpa{fh>hT8%;@!9;s>JX?#GT<W+vbf`A2a^wkFZCr<:V$}SR##&<^lr<Jn?_K5qh.JyLp+99&B_6vZ&x[uhn}L@sh3}g__~#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm_obfuscator::encode_base91(c.bytes), c.text);
        EXPECT_EQ(qm_obfuscator::decode_base91(c.text), c.bytes);
    }
}

TEST(Base91, decoding_skips_characters_outside_the_alphabet) {
    // A blank, a line break and an apostrophe are not in the alphabet. The apostrophe follows the
    // unpaired d, which must still yield its byte.
    EXPECT_EQ(qm_obfuscator::decode_base91("fP NK\nd'"), "test");
}

}  // namespace
