#include <qm_oauth_login/token_exchange.hpp>

#include "stub_server.hpp"
#include "test_logger.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm_oauth_login::oauth {
namespace {

using ::testing::HasSubstr;

const std::string kToken32(32, 't');

class TokenExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { testing::configure_quiet_logger(); }
};

TEST_F(TokenExchangeTest, reads_expiry_and_scopes_of_a_token_response) {
    struct Case {
        std::string body;
        std::uint64_t expiry;
        std::set<std::string> scopes;
    };
    const Case cases[] = {
        {R"({"access_token":")" + kToken32 + R"(","token_type":"Bearer","expires_in":3600})", 1000 + 3600, {}},
        {R"({"access_token":")" + kToken32 + R"(","token_type":"Bearer","scope":"openid  email"})",
         1000 + 36000,
         {"openid", "email"}},
        {R"({"access_token":")" + kToken32 + R"(","token_type":"Bearer","expires_in":null,"refresh_token":"r"})",
         1000 + 36000,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto token = parse_token_response(200, c.body, 1000);
        ASSERT_TRUE(token) << token.error().text();
        EXPECT_EQ(token->token, kToken32);
        EXPECT_EQ(token->expiration_timestamp, c.expiry);
        EXPECT_EQ(token->scopes, c.scopes);
    }
}

TEST_F(TokenExchangeTest, refuses_short_tokens_and_unreadable_or_error_responses) {
    struct Case {
        long status;
        std::string body;
        const char* error;
    };
    const Case cases[] = {
        {200, R"({"access_token":")" + std::string(31, 't') + R"(","token_type":"Bearer"})",
         "Invalid Access Token Size."},
        {200, R"({"access_token":"","token_type":"Bearer"})", "Invalid Access Token Size."},
        {200, R"({"token_type":"Bearer"})", "not a token response"},
        {200, R"({"access_token":")" + kToken32 + R"("})", "not a token response"},
        {200, R"({"access_token":")" + kToken32 + R"(","token_type":"Bearer","expires_in":-5})", "expires_in"},
        {200, "<html>", "not a token response"},
        {400, R"({"error":"invalid_grant","error_description":"grant request is invalid"})",
         "invalid_grant: grant request is invalid"},
        {401, R"({"error":"invalid_client"})", "invalid_client"},
        {502, "Bad gateway", "status 502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto token = parse_token_response(c.status, c.body, 1000);
        ASSERT_FALSE(token);
        EXPECT_THAT(token.error().text(), HasSubstr(c.error));
    }
}

TEST_F(TokenExchangeTest, posts_the_grant_with_basic_or_body_client_authentication) {
    testing::StubServer provider;
    std::vector<httplib::Request> seen;
    provider.server.Post("/token", [&](const httplib::Request& request, httplib::Response& response) {
        seen.push_back(request);
        response.set_content(R"({"access_token":")" + kToken32 + R"(","token_type":"Bearer","expires_in":60})",
                             "application/json");
    });
    provider.server.Post(
        "/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/token", 307); });
    provider.start();

    CodeExchange exchange{
        "my:client", "s3cret&", provider.url("/auth"), provider.url("/token"), "http://127.0.0.1:8080/callback",
        "the code",  "verifier"};
    auto confidential = exchange_code_for_token(exchange);
    ASSERT_TRUE(confidential) << confidential.error().text();
    exchange.client_secret.reset();
    ASSERT_TRUE(exchange_code_for_token(exchange));
    ASSERT_EQ(seen.size(), 2u);

    EXPECT_EQ(seen[0].get_header_value("Authorization"), "Basic bXklM0FjbGllbnQ6czNjcmV0JTI2");
    EXPECT_EQ(seen[0].get_param_value("grant_type"), "authorization_code");
    EXPECT_EQ(seen[0].get_param_value("code"), "the code");
    EXPECT_EQ(seen[0].get_param_value("code_verifier"), "verifier");
    EXPECT_EQ(seen[0].get_param_value("redirect_uri"), "http://127.0.0.1:8080/callback");
    EXPECT_FALSE(seen[0].has_param("client_id"));
    EXPECT_FALSE(seen[1].has_header("Authorization"));
    EXPECT_EQ(seen[1].get_param_value("client_id"), "my:client");

    // No redirect is followed, and no code goes to a plain-http host that is not loopback.
    exchange.token_endpoint = provider.url("/moved");
    EXPECT_FALSE(exchange_code_for_token(exchange));
    EXPECT_EQ(seen.size(), 2u);
    exchange.token_endpoint = "http://provider.invalid/token";
    auto clear = exchange_code_for_token(exchange);
    ASSERT_FALSE(clear);
    EXPECT_THAT(clear.error().text(), HasSubstr("neither https nor loopback"));
}

}  // namespace
}  // namespace qm_oauth_login::oauth
