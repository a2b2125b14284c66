#include <qm_oauth_login/pkce.hpp>

#include <gtest/gtest.h>

namespace qm_oauth_login::oauth {
namespace {

bool alphanumeric_only(const std::string& text) {
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
           std::string::npos;
}

TEST(Pkce, verifier_and_challenge_have_their_lengths_and_alphabets) {
    const Pkce first = make_pkce();
    const Pkce second = make_pkce();
    EXPECT_EQ(first.verifier.size(), 128u);
    EXPECT_TRUE(alphanumeric_only(first.verifier));
    EXPECT_EQ(first.challenge.size(), 43u);
    EXPECT_EQ(first.challenge.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_NE(first.verifier, second.verifier);
    EXPECT_EQ(random_alphanumeric(16).size(), 16u);
}

TEST(Pkce, s256_matches_the_published_example) {
    EXPECT_EQ(s256_code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, random_characters_cover_the_whole_alphabet) {
    const std::string sample = random_alphanumeric(62 * 200);
    for (char c : std::string("AZaz09")) {
        SCOPED_TRACE(c);
        EXPECT_NE(sample.find(c), std::string::npos);
    }
}

TEST(AuthorizationUrl, encodes_every_value_and_keeps_the_order) {
    const std::string url = authorization_url("https://p.test/authorize",
                                              {"my app&x=1", "http://127.0.0.1:8082/callback", "openid email profile",
                                               "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM", "n0nce", "st/ate?"});
    EXPECT_EQ(url,
              "https://p.test/authorize?response_type=code&client_id=my%20app%26x%3D1"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A8082%2Fcallback&scope=openid%20email%20profile"
              "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256"
              "&nonce=n0nce&state=st%2Fate%3F");
}

}  // namespace
}  // namespace qm_oauth_login::oauth
