/*
 * Walks byte strings through decode_utf8 and compares each step's length and whether it decoded,
 * not the code point's value.
 */
#include <base/utf8.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// The steps through `bytes`: each a length, marked "!" when it is an ill-formed part.
std::string steps_of(std::string_view bytes) {
    std::string steps;
    // Each step moves on by its own length, at least one byte, so the loop ends and decode_utf8
    // never gets an empty text.
    for (std::size_t at = 0; at < bytes.size();) {
        const base::Utf8Step step = base::decode_utf8(bytes.substr(at));
        steps += (steps.empty() ? "" : " ") + std::to_string(step.length) + (step.code_point ? "" : "!");
        at += step.length;
    }
    return steps;
}

TEST(Utf8, reads_ill_formed_parts_as_a_browser_decodes_them) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string steps;
    };
    // After 0xED the second byte may be at most 0x9F, so ED A0 80 breaks after one byte, and A0
    // and 80 then start nothing: "1! 1! 1!". In E2 82 41 the first two bytes fit and form one
    // part, and 41 is read afresh: "2! 1".
    const Case cases[] = {
        {"plain text", "Ab", "1 1"},
        {"two to four byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80", "2 3 4"},
        {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", "3 3"},
        {"bytes that start nothing", "\xFF\xFE", "1! 1!"},
        {"an encoded surrogate", "\xED\xA0\x80", "1! 1! 1!"},
        {"the last code point before the surrogates", "\xED\x9F\xBF", "3"},
        {"an over-long form", "\xC0\xAF", "1! 1!"},
        {"an over-long three-byte form", "\xE0\x80\xAF", "1! 1! 1!"},
        {"past the last code point", "\xF4\x90\x80\x80", "1! 1! 1! 1!"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "4"},
        {"a lone continuation byte", "a\x80z", "1 1! 1"},
        {"a sequence cut at the end", "A\xE2\x82", "1 2!"},
        {"a four-byte sequence cut at the end", "\xF0\x9F\x9A", "3!"},
        {"a sequence broken by the next character", "\xE2\x82\x41", "2! 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(steps_of(c.bytes), c.steps);
    }
}

}  // namespace
