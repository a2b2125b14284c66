/*
 * Checks how the YAML settings and an optional metadata document become one OAuth configuration.
 * The fetch function is passed in, so the tests supply documents or failures without a network and
 * can observe when it is called. The cases cover the defaults, the endpoints derived from the
 * domain, the order in which keys are read, and the return to derived endpoints when the metadata
 * cannot be used.
 */
#include <qm_oauth_login/oauth_config.hpp>

#include "test_logger.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm_oauth_login::oauth_config {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// A fetcher that fails, for settings without a metadata_endpoint; their endpoints are derived from
// the domain.
base::Result<std::string> no_metadata(const std::string&) {
    return base::Error("unreachable");
}

class OAuthConfigTest : public ::testing::Test {
protected:
    void SetUp() override { testing::configure_quiet_logger(); }
};

// The unquoted "8080,8081" counts as text because the comma keeps it from reading as a number; a
// single port has to be quoted, as the later tests do.
TEST_F(OAuthConfigTest, reads_keys_with_their_defaults) {
    auto config =
        get_oauth_config("prod:\n  redirect_port: 8080,8081\n  domain: login.test\n  client_id: app\n", no_metadata);
    ASSERT_TRUE(config) << config.error().text();
    EXPECT_EQ(config->redirect_ports, (std::vector<std::uint64_t>{8080, 8081}));
    EXPECT_EQ(config->version, "1");
    EXPECT_FALSE(config->client_secret);
    EXPECT_EQ(config->redirect_server, "http://127.0.0.1");
    EXPECT_EQ(config->redirect_path, "/callback");
    EXPECT_EQ(config->scope, kDefaultScope);
    EXPECT_EQ(config->metadata.authorization_endpoint, "https://login.test/authorize");
    EXPECT_EQ(config->metadata.token_endpoint, "https://login.test/oauth/token");
    EXPECT_EQ(config->metadata.userinfo_endpoint, "https://login.test/userinfo");
    EXPECT_EQ(redirect_uri_for_port(*config, 8081), "http://127.0.0.1:8081/callback");
    // A port outside the configured list gives this message as the returned string, not an error
    // result, so a caller cannot tell the two apart by type.
    EXPECT_EQ(redirect_uri_for_port(*config, 9000), "Invalid Port 9000");
    // 0 configured: the redirect server took any free port, and every port above 0 is allowed.
    config->redirect_ports = {8080, 0};
    EXPECT_EQ(redirect_uri_for_port(*config, 41234), "http://127.0.0.1:41234/callback");
    EXPECT_EQ(redirect_uri_for_port(*config, 0), "Invalid Port 0");
}

// The version picks the path suffixes appended to the domain. Blanks around a quoted 1 do not
// matter, and an unquoted 1 is a YAML number, so it is treated as absent and the default "1"
// applies.
TEST_F(OAuthConfigTest, version_selects_the_fallback_suffixes) {
    struct Case {
        const char* version_line;
        const char* token_endpoint;
        const char* device_endpoint;
    };
    const Case cases[] = {
        {"", "https://d.test/oauth/token", "https://d.test/oauth/device/code"},
        {"  version: ' 1 '\n", "https://d.test/oauth/token", "https://d.test/oauth/device/code"},
        {"  version: '2'\n", "https://d.test/token", "https://d.test/devicecode"},
        {"  version: 1\n", "https://d.test/oauth/token", "https://d.test/oauth/device/code"},  // a number: absent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version_line);
        // The version line goes last and carries its own two-space indent, which places it inside
        // the prod mapping.
        const std::string yaml =
            std::string("prod:\n  redirect_port: '8080'\n  domain: d.test\n  client_id: app\n") + c.version_line;
        auto config = get_oauth_config(yaml, no_metadata);
        ASSERT_TRUE(config) << config.error().text();
        EXPECT_EQ(config->metadata.token_endpoint, c.token_endpoint);
        EXPECT_EQ(config->metadata.device_authorization_endpoint, c.device_endpoint);
        // No revocation endpoint is derived from the domain, whichever version is set.
        EXPECT_FALSE(config->metadata.revocation_endpoint);
    }
}

// Keys are read in the order port, domain, client id, and the first one that is missing decides
// the message.
TEST_F(OAuthConfigTest, only_texts_count_and_missing_keys_stop_the_reading) {
    struct Case {
        const char* yaml;
        const char* error;
    };
    // Each value has a type other than string: 8080 is an integer, true a boolean, [c] a sequence
    // and ~ a null. With only a dev section the prod keys are absent, so the first of them, the
    // port, is reported.
    const Case cases[] = {
        {"prod:\n  redirect_port: 8080\n  domain: d\n  client_id: c\n",
         "No OAuth Redirect Port in OAuth YAML config file"},
        {"prod:\n  redirect_port: '8080'\n  domain: true\n  client_id: c\n",
         "No OAuth Domain in OAuth YAML config file"},
        {"prod:\n  redirect_port: '8080'\n  domain: d\n  client_id: [c]\n",
         "No OAuth Cliend-ID in OAuth YAML config file"},
        {"prod:\n  redirect_port: '8080'\n  domain: d\n  client_id: ~\n",
         "No OAuth Cliend-ID in OAuth YAML config file"},
        {"dev:\n  redirect_port: '8080'\n", "No OAuth Redirect Port in OAuth YAML config file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        auto config = get_oauth_config(c.yaml, no_metadata);
        ASSERT_FALSE(config);
        // Only the end of the text is compared, which leaves room for a varying prefix before the
        // function name.
        EXPECT_THAT(config.error().text(), EndsWith(std::string("get_oauth_config|>|") + c.error));
    }
    EXPECT_FALSE(get_oauth_config("prod: [unclosed", no_metadata));
}

TEST_F(OAuthConfigTest, metadata_document_replaces_the_fallback_and_its_failure_is_silent) {
    const std::string yaml =
        "prod:\n  redirect_port: '1'\n  domain: d.test\n  metadata_endpoint: https://d.test/meta\n  client_id: c\n"
        "  client_secret: s\n  scope: openid email profile\n";
    // Recording the addresses shows both that the configured one was used and that it was fetched
    // once.
    std::vector<std::string> fetched;
    auto config = get_oauth_config(yaml, [&](const std::string& url) -> base::Result<std::string> {
        fetched.push_back(url);
        return std::string(R"({"authorization_endpoint":"https://p/auth","token_endpoint":"https://p/token"})");
    });
    ASSERT_TRUE(config) << config.error().text();
    EXPECT_EQ(fetched, std::vector<std::string>{"https://d.test/meta"});
    EXPECT_EQ(config->metadata.authorization_endpoint, "https://p/auth");
    // The document replaces the derived endpoints as a whole. It names no userinfo endpoint, so
    // the one derived from the domain must not reappear.
    EXPECT_FALSE(config->metadata.userinfo_endpoint);
    EXPECT_EQ(config->client_secret, "s");
    EXPECT_EQ(config->scope, "openid email profile");

    // Here the fetch succeeds but the document is refused, since authorization_endpoint is a
    // number. The configuration must still load, with the token endpoint derived from the domain.
    auto malformed = get_oauth_config(yaml, [](const std::string&) -> base::Result<std::string> {
        return std::string("{\"authorization_endpoint\":1}");
    });
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->metadata.token_endpoint, "https://d.test/oauth/token");

    // The client id is looked at only after the metadata request.
    int requests = 0;
    // The request count is what proves the order: a missing client id noticed earlier would leave
    // it at 0. The failed fetch does not end the reading either.
    auto missing_id = get_oauth_config("prod:\n  redirect_port: '1'\n  domain: d\n  metadata_endpoint: https://m\n",
                                       [&](const std::string&) -> base::Result<std::string> {
                                           ++requests;
                                           return base::Error("down");
                                       });
    EXPECT_FALSE(missing_id);
    EXPECT_EQ(requests, 1);
}

}  // namespace
}  // namespace qm_oauth_login::oauth_config
