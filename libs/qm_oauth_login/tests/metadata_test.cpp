/*
 * Checks the parser of the provider's metadata document and the parser of the redirect port list.
 * Metadata may come as an object with named members or as an array of seven values by position,
 * and a failure must name what was wrong. The port list has no failure result: pieces it cannot
 * read are left out.
 */
#include <qm_oauth_login/metadata.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm_oauth_login::oauth_config {
namespace {

using ::testing::HasSubstr;

TEST(Metadata, reads_required_and_optional_members) {
    auto minimal = parse_oauth2_metadata(R"({"authorization_endpoint":"https://a/x","token_endpoint":"https://a/t",
                                             "issuer":"https://a","userinfo_endpoint":null})");
    ASSERT_TRUE(minimal) << minimal.error().text();
    EXPECT_EQ(minimal->authorization_endpoint, "https://a/x");
    EXPECT_EQ(minimal->token_endpoint, "https://a/t");
    EXPECT_FALSE(minimal->userinfo_endpoint);
    EXPECT_FALSE(minimal->jwks_uri);

    // In the array form the position decides the member: the third entry is the userinfo endpoint
    // and the seventh the key set address.
    auto full = parse_oauth2_metadata(R"(["a","t","u","d","r","i","j"])");
    ASSERT_TRUE(full) << full.error().text();
    EXPECT_EQ(full->userinfo_endpoint, "u");
    EXPECT_EQ(full->jwks_uri, "j");
}

TEST(Metadata, rejects_broken_documents) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"authorization_endpoint":"a"})", "missing field `token_endpoint`"},
        {R"({"authorization_endpoint":"a","token_endpoint":null})", "token_endpoint"},
        {R"({"authorization_endpoint":"a","token_endpoint":"t","jwks_uri":"j","jwks_uri":"k"})",
         "duplicate field `jwks_uri`"},
        {R"({"authorization_endpoint":"a","token_endpoint":"t","userinfo_endpoint":5})", "userinfo_endpoint"},
        {R"({"authorization_endpoint":"a","token_endpoint":"t"} x)", "not JSON"},
        {R"(["a","t"])", "exactly 7"},
        {R"("a")", "object"},
    };
    // Only a part of each message is compared, so the text around the member name may change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto result = parse_oauth2_metadata(c.json);
        ASSERT_FALSE(result);
        EXPECT_THAT(result.error().text(), HasSubstr(c.error));
    }
}

// Repeating a member is an error only for known names. The token_endpoint nested inside "y"
// neither counts as a duplicate nor replaces the outer one.
TEST(Metadata, unknown_members_of_any_type_are_skipped_even_twice) {
    auto result = parse_oauth2_metadata(
        R"({"x":1,"x":[true],"authorization_endpoint":"a","token_endpoint":"t","y":{"token_endpoint":5}})");
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->token_endpoint, "t");
}

TEST(PortList, keeps_numbers_in_text_order_and_skips_bad_pieces) {
    struct Case {
        const char* text;
        std::vector<std::uint64_t> ports;
    };
    // Blanks around a piece and one leading plus are accepted; a minus, a letter or a second plus
    // drops the piece. Repeated ports stay. There is no limit at 65535, but 18446744073709551616
    // is one more than 64 bits hold and is dropped.
    const Case cases[] = {
        {"8080,8081", {8080, 8081}},
        {" 8082 ,+8083,,-8084,80a,8082", {8082, 8083, 8082}},
        {"99999", {99999}},
        {"18446744073709551615,18446744073709551616", {18446744073709551615ULL}},
        {"", {}},
        {"+,++1, ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_port_list(c.text), c.ports);
    }
}

}  // namespace
}  // namespace qm_oauth_login::oauth_config
