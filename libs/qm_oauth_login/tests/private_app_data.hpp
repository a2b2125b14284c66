#pragma once

#include <qm_logger/logger.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm_oauth_login::testing {

// A suite whose stored sign-in state goes to a local application-data folder of its own, removed at the end, with a
// quiet logger so error texts are whole lines.
class PrivateAppDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm_oauth_login_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ::setenv("LOCALAPPDATA", root_.c_str(), 1);
        qm_logger::set_logger_config({.company = "TEST",
                                      .application = "test",
                                      .log_file = {},
                                      .output_mode = 3,
                                      .min_level = qm_logger::kVerbose});
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

    static inline std::filesystem::path root_;
};

}  // namespace qm_oauth_login::testing
