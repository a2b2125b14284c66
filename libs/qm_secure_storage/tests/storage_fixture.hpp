/*
 * Gives the storage tests a temporary application-data folder, set up before the first test and
 * removed after the last, and helpers to look at the files in it.
 */
#pragma once

#include <qm_logger/logger.hpp>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <test_support/secret_service.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace storage_test {

using test_support::service_expected;

inline unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits and drops the file type: 0100600 for a regular file becomes 0600.
    return info.st_mode & 07777;
}

// A private local application-data folder for the whole run (the program reads it once), and a quiet logger so
// error texts are whole lines.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "secure_storage_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ::setenv("LOCALAPPDATA", root.c_str(), 1);
        qm_logger::set_logger_config({.company = "TEST",
                                      .application = "test",
                                      .log_file = {},
                                      .output_mode = 3,
                                      .min_level = qm_logger::kVerbose});
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    static inline std::filesystem::path root;
};

// Registers the environment during static initialization, so no main has to do it. GoogleTest owns
// and deletes the object, and `inline` keeps it to one registration per program.
inline const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

inline std::filesystem::path ces_folder() {
    return Environment::root / "qm_secure_storage" / ".ces";
}

}  // namespace storage_test
