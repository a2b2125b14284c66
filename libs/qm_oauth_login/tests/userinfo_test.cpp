#include <qm_oauth_login/userinfo.hpp>

#include "stub_server.hpp"
#include "test_logger.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm_oauth_login::oauth_tokens {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

class UserInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::configure_quiet_logger();
        provider.server.Get("/me", [this](const httplib::Request& request, httplib::Response& response) {
            authorization = request.get_header_value("Authorization");
            response.status = status;
            response.set_content(body, "application/json");
        });
        provider.start();
        token.at_nonce = "RAW";
        token.access_token.token = "plain-token";
        token.user_info = nlohmann::json{{"sub", "before"}};
    }

    testing::StubServer provider;
    OAuthToken token;
    int status = 200;
    std::string body;
    std::string authorization;
};

TEST_F(UserInfoTest, stores_any_json_answer_and_tells_whether_it_is_an_object) {
    struct Case {
        const char* body;
        bool object;
    };
    for (const Case& c :
         {Case{R"({"sub":"user-1","email":"a@b.test"})", true}, Case{"[1,2]", false}, Case{R"("text")", false}}) {
        SCOPED_TRACE(c.body);
        body = c.body;
        auto result = refresh_userinfo(token, provider.url("/me"));
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(*result, c.object);
        EXPECT_EQ(token.user_info, nlohmann::json::parse(c.body));
        EXPECT_EQ(authorization, "Bearer plain-token");
    }
}

TEST_F(UserInfoTest, failures_keep_the_previous_claims) {
    struct Case {
        int status;
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {401, "no entry", "get_userinfo|>|Request failed with status 401 Unauthorized: no entry"},
        {299 + 300, "odd", "Request failed with status 599 <unknown status code>: odd"},
        {200, "", "Cannot unwrap User Info Payload. Error: error decoding response body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        body = c.body;
        auto result = refresh_userinfo(token, provider.url("/me"));
        ASSERT_FALSE(result);
        EXPECT_THAT(result.error().text(), HasSubstr("refresh_userinfo|>|Cannot unwrap User Info Payload. Error: "));
        EXPECT_THAT(result.error().text(), HasSubstr(c.error));
        EXPECT_EQ(token.user_info, (nlohmann::json{{"sub", "before"}}));
    }
    auto unreachable = refresh_userinfo(token, "http://127.0.0.1:1/me");
    EXPECT_FALSE(unreachable);
    auto clear = refresh_userinfo(token, "http://provider.invalid/me");
    ASSERT_FALSE(clear);
    EXPECT_THAT(clear.error().text(), HasSubstr("neither https nor loopback"));
}

}  // namespace
}  // namespace qm_oauth_login::oauth_tokens
