/*
 * Checks that os::DataProtection seals text with a key kept in a folder and opens it again only
 * with that key. The fixture gives each test an empty temporary folder, under which the tests name
 * key folders that do not exist yet. Text goes through protect() and back through unprotect(),
 * while the tests damage the sealed bytes, the key file or the folder's mode in between. A second
 * instance over the same path has only the folder in common with the first, as a later run of a
 * program would.
 */
#include <os/data_protection.hpp>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <test_support/odd_files.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using test_support::OddFile;

class DataProtectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, so pattern holds the real path
        // only after the call.
        std::string pattern = (fs::temp_directory_path() / "data_protection_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    static unsigned mode_of(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type and keeps the permissions with setuid, setgid and sticky,
        // so a stray special bit fails the comparisons with 0700 and 0600 too.
        return info.st_mode & 07777;
    }

    fs::path root_;
};

TEST_F(DataProtectionTest, opens_again_with_the_same_key_only) {
    os::DataProtection protection(root_ / "keys");
    const std::string plain = "a secret \xE2\x9C\x93 with a NUL \0 inside";
    std::string sealed = protection.protect(plain).value();
    EXPECT_EQ(sealed.size(), plain.size() + 28);
    EXPECT_EQ(sealed.find("secret"), std::string::npos);
    EXPECT_NE(protection.protect(plain).value(), sealed);  // fresh nonce each time

    // A second instance over the same folder finds the key made by the first.
    EXPECT_EQ(os::DataProtection(root_ / "keys").unprotect(sealed).value(), plain);
    EXPECT_EQ(protection.unprotect(protection.protect("").value()).value(), "");
    EXPECT_TRUE(os::DataProtection(root_ / "other keys").unprotect(sealed).is_error());
}

TEST_F(DataProtectionTest, changed_or_short_data_fails) {
    os::DataProtection protection(root_ / "keys");
    const std::string sealed = protection.protect("token").value();
    struct Case {
        const char* name;
        std::string data;
    };
    std::string flipped_nonce = sealed;
    flipped_nonce[0] ^= 1;
    std::string flipped_body = sealed;
    flipped_body[13] ^= 0x40;
    std::string flipped_tag = sealed;
    flipped_tag.back() ^= 1;
    // "token" seals to 5 + 28 = 33 bytes. The 27-byte case is one less than the 28 bytes that even
    // an empty text takes.
    const Case cases[] = {{"nonce", flipped_nonce},
                          {"body", flipped_body},
                          {"tag", flipped_tag},
                          {"cut by one", sealed.substr(0, sealed.size() - 1)},
                          {"nonce and tag only", sealed.substr(0, 27)},
                          {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(protection.unprotect(c.data).is_error());
    }
}

TEST_F(DataProtectionTest, key_is_owner_only_and_kept) {
    const fs::path folder = root_ / "keys";
    os::DataProtection protection(folder);
    const std::string sealed = protection.protect("x").value();
    EXPECT_EQ(mode_of(folder), 0700U);
    ASSERT_TRUE(fs::exists(folder / "user.key"));
    EXPECT_EQ(mode_of(folder / "user.key"), 0600U);
    EXPECT_EQ(fs::file_size(folder / "user.key"), 32U);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no temporary left

    // A folder that was opened up is closed again; a damaged key is an error, never replaced.
    fs::permissions(folder, fs::perms::all);
    EXPECT_EQ(protection.unprotect(sealed).value(), "x");
    EXPECT_EQ(mode_of(folder), 0700U);
    // This instance has already used the key, so the errors below show that it goes back to the
    // file for each call. A new key made here would leave everything sealed earlier unreadable.
    fs::resize_file(folder / "user.key", 31);
    EXPECT_TRUE(protection.unprotect(sealed).is_error());
    EXPECT_TRUE(protection.protect("y").is_error());
}

TEST_F(DataProtectionTest, anything_but_a_key_file_at_its_path_is_an_error_naming_it) {
    const fs::path folder = root_ / "keys";
    const fs::path key = folder / "user.key";
    const std::string sealed = os::DataProtection(folder).protect("x").value();
    // The valid key lives on as real.key, so the link case can fail only because of the link, not
    // for want of a good key.
    fs::rename(key, root_ / "real.key");
    // An empty case is a link to the real key.
    const std::optional<OddFile> cases[] = {OddFile::Pipe, OddFile::Folder, std::nullopt};
    for (const std::optional<OddFile>& odd : cases) {
        SCOPED_TRACE(odd ? test_support::odd_file_name(*odd) : "a link");
        // remove_all deletes a link without following it, so real.key survives. On the first pass
        // there is nothing to remove.
        fs::remove_all(key);
        if (odd)
            ASSERT_NO_FATAL_FAILURE(test_support::place_odd_file(key, *odd));
        else
            fs::create_symlink(root_ / "real.key", key);
        // A pipe must not be waited on: the alarm ends a test that hangs.
        ::alarm(10);
        const auto opened = os::DataProtection(folder).unprotect(sealed);
        const auto sealed_again = os::DataProtection(folder).protect("y");
        ::alarm(0);
        ASSERT_TRUE(opened.is_error());
        EXPECT_NE(opened.error().text().find(key.string()), std::string::npos) << opened.error().text();
        EXPECT_TRUE(sealed_again.is_error());
        // symlink_status looks at the link itself; plain status would follow it and report the
        // real key, a regular file.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(key))) << "left as it was";
    }
}

}  // namespace
