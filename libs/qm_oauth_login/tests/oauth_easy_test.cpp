#include <qm_oauth_login/oauth_easy.hpp>

#include "private_app_data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <test_support/secret_service.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using test_support::service_expected;
using ::testing::HasSubstr;

// Nothing here is contacted: every case ends before a login window would load a page.
constexpr std::string_view kSettings =
    "prod:\n  redirect_port: '8765'\n  domain: 127.0.0.1\n  client_id: easy-test-client\n";
constexpr std::string_view kKeys = "prod:\n  oauthtoken: the token key\n";

class OAuthEasy : public qm_oauth_login::testing::PrivateAppDataTest {
protected:
    // Counts the login windows asked for; none can be made.
    shell::LoginWindowFactory failing_windows(std::string reason) {
        return [this, reason]() -> base::Result<std::unique_ptr<shell::LoginWindow>> {
            ++windows_asked_;
            return base::Error(reason);
        };
    }

    int windows_asked_ = 0;
};

TEST_F(OAuthEasy, a_login_window_that_cannot_be_made_is_asked_for_once) {
    auto token = qm_oauth_login::oauth_easy::oauth_auto(kSettings, "oauth-easy-test", kKeys,
                                                        failing_windows("Cannot open the login window: no display"));
    ASSERT_TRUE(token.is_error());
    EXPECT_THAT(token.error().text(), HasSubstr("Authentication Error: Cannot open the login window: no display"));
    EXPECT_EQ(windows_asked_, 1);
}

TEST_F(OAuthEasy, a_store_that_refuses_the_sign_in_ends_it_before_any_login_window) {
    if (service_expected())
        GTEST_SKIP() << "the keyring here takes every value; only the protected files can be made to refuse";
    // No keyring, and a file where the folder of the protected files belongs: nothing can be kept.
    fs::remove_all(root_ / "qm_secure_storage");
    std::ofstream(root_ / "qm_secure_storage") << "in the way";
    auto token = qm_oauth_login::oauth_easy::oauth_auto(kSettings, "oauth-easy-test", kKeys,
                                                        failing_windows("the user would be asked in vain"));
    fs::remove(root_ / "qm_secure_storage");
    ASSERT_TRUE(token.is_error());
    EXPECT_THAT(token.error().text(), HasSubstr("Authentication Error: The secure storage (the Secret Service "
                                                "keyring, or the protected files where no keyring answers) refused "
                                                "to keep the sign-in."));
    EXPECT_EQ(windows_asked_, 0);
}

}  // namespace
