/*
 * Runs the complete sign-in, oauth_auto, up to the points where it must stop before a user sees
 * anything. The window factories count how often a login window is requested and either fail or
 * return one that must never be shown. Held ports, an unusable storage folder and odd files in
 * place of stored ones provoke the failures. Each test then checks the message and the count,
 * which tells whether the sign-in gave up before asking for a window or after asking once.
 */
#include <qm_oauth_login/oauth_easy.hpp>

#include "private_app_data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <qm_common/digest.hpp>
#include <test_support/odd_files.hpp>
#include <test_support/secret_service.hpp>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::OddFile;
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
        // The reason is captured by value because the factory runs after failing_windows has
        // returned. The captured fixture pointer stays valid, as the factory is used within the
        // test body.
        return [this, reason]() -> base::Result<std::unique_ptr<shell::LoginWindow>> {
            ++windows_asked_;
            return base::Error(reason);
        };
    }

    // Counts the login windows asked for; a window is made, and the test fails should it ever be shown.
    shell::LoginWindowFactory unshown_windows() {
        // show() both records a test failure and returns an error, so an unexpected call fails the
        // test without leaving the sign-in waiting for a user.
        class Unshown : public shell::LoginWindow {
        public:
            void wake() override {}
            base::Result<shell::LoginWindowEnd> show(const shell::LoginWindowOptions&) override {
                ADD_FAILURE() << "the login window was shown";
                return base::Error("not shown in this test");
            }
        };
        return [this]() -> base::Result<std::unique_ptr<shell::LoginWindow>> {
            ++windows_asked_;
            return std::unique_ptr<shell::LoginWindow>(std::make_unique<Unshown>());
        };
    }

    // GoogleTest builds a new fixture for each test, so the count starts at 0; a test that loops
    // over cases has to reset it itself.
    int windows_asked_ = 0;
};

// A loopback port that another program listens on while the value lives.
class HeldPort {
public:
    // The zeroed address leaves the port at 0, which lets the system choose a free one;
    // getsockname then reads back which it was. Listening keeps the port occupied until the
    // destructor closes the socket.
    HeldPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    // A copy would close the same descriptor a second time.
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    ~HeldPort() { ::close(fd_); }
    [[nodiscard]] std::string port() const { return std::to_string(port_); }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

TEST_F(OAuthEasy, redirect_ports_held_by_another_program_are_named_once_and_not_asked_for_again) {
    const HeldPort first;
    const HeldPort second;
    // Both configured ports are taken, so no redirect server can start; the message must list them
    // in the order of the settings.
    const std::string settings = "prod:\n  redirect_port: '" + first.port() + "," + second.port() +
                                 "'\n  domain: 127.0.0.1\n  client_id: easy-test-client\n";
    auto token = qm_oauth_login::oauth_easy::oauth_auto(settings, "oauth-easy-test", kKeys, unshown_windows());
    ASSERT_TRUE(token.is_error());
    EXPECT_THAT(token.error().text(), HasSubstr("Unable to start local server to receive redirections. Another "
                                                "program holds 127.0.0.1:" +
                                                first.port() + ", 127.0.0.1:" + second.port() + "."));
    // The window is requested once and not again after the ports have failed, and the factory's
    // window fails the test if it is shown.
    EXPECT_EQ(windows_asked_, 1);
}

TEST_F(OAuthEasy, a_login_window_that_cannot_be_made_is_asked_for_once) {
    auto token = qm_oauth_login::oauth_easy::oauth_auto(kSettings, "oauth-easy-test", kKeys,
                                                        failing_windows("Cannot open the login window: no display"));
    ASSERT_TRUE(token.is_error());
    EXPECT_THAT(token.error().text(), HasSubstr("Authentication Error: Cannot open the login window: no display"));
    EXPECT_EQ(windows_asked_, 1);
}

// A sign-in that could not be stored must fail before the user is asked to log in, hence the
// expected count of 0.
TEST_F(OAuthEasy, a_store_that_refuses_the_sign_in_ends_it_before_any_login_window) {
    if (service_expected())
        GTEST_SKIP() << "the keyring here takes every value; only the protected files can be made to refuse";
    // No keyring, and a file where the folder of the protected files belongs: nothing can be kept.
    fs::remove_all(root_ / "qm_secure_storage");
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // sign-in runs. A regular file at this path prevents a folder from being created there.
    std::ofstream(root_ / "qm_secure_storage") << "in the way";
    auto token = qm_oauth_login::oauth_easy::oauth_auto(kSettings, "oauth-easy-test", kKeys,
                                                        failing_windows("the user would be asked in vain"));
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // skip the cleanup.
    fs::remove(root_ / "qm_secure_storage");
    ASSERT_TRUE(token.is_error());
    EXPECT_THAT(token.error().text(), HasSubstr("Authentication Error: The secure storage (the Secret Service "
                                                "keyring, or the protected files where no keyring answers) refused "
                                                "to keep the sign-in."));
    EXPECT_EQ(windows_asked_, 0);
}

TEST_F(OAuthEasy, something_else_where_a_protected_file_belongs_ends_the_sign_in_naming_it) {
    // The file name is a digest of the application name followed directly by the entry name, here
    // "oauth-easy-test" and "oauthtokenaccesstoken". If either changes, the odd file no longer
    // lies where the sign-in looks.
    const fs::path token_file =
        root_ / "qm_secure_storage" / ".ces" / qm_common::sha3_base64_digest("oauth-easy-testoauthtokenaccesstoken");
    const fs::path key_file = root_ / "user_data_protection" / "user.key";
    struct Case {
        const char* name;
        fs::path path;
        OddFile kind;
        bool files_only;  // the key file is used only where the protected files hold the values
    };
    const Case cases[] = {
        {"a pipe at the stored token", token_file, OddFile::Pipe, false},
        {"a folder at the stored token", token_file, OddFile::Folder, false},
        {"a pipe at the key", key_file, OddFile::Pipe, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where a keyring holds the values the key file is not read, so a pipe there would cause
        // no error to check.
        if (c.files_only && service_expected())
            continue;
        fs::create_directories(c.path.parent_path());
        fs::remove_all(c.path);
        // A fatal failure inside the helper returns only from the helper; this macro makes it end
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(test_support::place_odd_file(c.path, c.kind));
        windows_asked_ = 0;
        // A pipe must not be waited on: the alarm ends a run that hangs.
        ::alarm(10);
        auto token = qm_oauth_login::oauth_easy::oauth_auto(kSettings, "oauth-easy-test", kKeys,
                                                            failing_windows("the user would be asked in vain"));
        ::alarm(0);
        // Cleared before the assertions and before the next case, which may put a different kind
        // of file at the same path.
        fs::remove_all(c.path);
        ASSERT_TRUE(token.is_error());
        EXPECT_THAT(token.error().text(), HasSubstr("'" + c.path.string() + "' is not a regular file"));
        EXPECT_EQ(windows_asked_, 0);
    }
}

}  // namespace
