/*
 * Sets up the logger and the signed-in user for programs that run without a real sign-in. The
 * user's id is fixed, while email, picture and name are read from the environment at each call, so
 * the variables must be set before test_user_state runs.
 */
#include "app/desktop/tests/test_user.hpp"

#include <cstdlib>
#include <string>

#include "qm_logger/logger.hpp"

namespace app::desktop::testing {

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, which a std::string must not be built from; unset
    // therefore reads as empty text.
    return value ? value : "";
}

}  // namespace

void configure_test_logger() {
    qm_logger::set_logger_config({.company = "QUILLMORE",
                                  .application = "zelvora-desktop-free",
                                  .log_file = std::nullopt,
                                  .output_mode = 0,
                                  .min_level = qm_logger::kInfo});
}

common::shared::UIState test_user_state() {
    return common::shared::UIState{.app_name = "zelvora-desktop-free",
                                   .app_version = "0.1.0",
                                   .user_id = "test-user",
                                   .user_email = env("QM_TEST_USER_EMAIL"),
                                   .user_picture = env("QM_TEST_USER_PICTURE"),
                                   .user_name = env("QM_TEST_USER_NAME")};
}

}  // namespace app::desktop::testing
