/*
 * Checks that the os functions make private folders with mode 0700 and private files with 0600
 * whatever the umask, and that reading accepts regular files only. Each test works in a
 * TemporaryFolder, calls the function and then compares modes, contents or error codes. The umask
 * belongs to the whole process, so ScopedUmask holds it just around the calls under test, and
 * these tests must not run on several threads at once.
 */
#include <os/private_files.hpp>

#include <gtest/gtest.h>
#include <test_support/temporary_folder.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using test_support::TemporaryFolder;

// The process's umask for the life of the object.
class ScopedUmask {
public:
    // umask() installs the new mask and returns the previous one in a single call, so there is no
    // separate read to do first.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    // lstat reports on a link itself, so a link found in place of a file or folder would not pass
    // with its target's mode.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The loosest and the strictest masks: the modes must not follow either.
constexpr mode_t kMasks[] = {0, 0777};

TEST(PrivateFiles, new_folders_are_owner_only_and_existing_ones_stay) {
    for (const mode_t mask : kMasks) {
        SCOPED_TRACE(mask);
        TemporaryFolder base;
        fs::create_directory(base.path() / "shared");
        fs::permissions(base.path() / "shared", fs::perms(0755));
        {
            // Under 0777 a plain mkdir yields mode 0, and an ordinary user could not make "db"
            // inside such an "app", so the modes have to be set explicitly. The base and "shared"
            // are made before the mask applies and keep usable modes.
            ScopedUmask umask(mask);
            ASSERT_TRUE(os::create_private_folders(base.path() / "shared" / "app" / "db").has_value());
        }
        EXPECT_EQ(mode_of(base.path() / "shared"), 0755U);
        EXPECT_EQ(mode_of(base.path() / "shared" / "app"), 0700U);
        EXPECT_EQ(mode_of(base.path() / "shared" / "app" / "db"), 0700U);
        // Asking again for folders that are all there is a success, not an error.
        EXPECT_TRUE(os::create_private_folders(base.path() / "shared" / "app" / "db").has_value());
    }
}

TEST(PrivateFiles, a_file_in_the_way_of_a_folder_is_an_error) {
    TemporaryFolder base;
    std::ofstream(base.path() / "taken") << "x";
    auto made = os::create_private_folders(base.path() / "taken" / "db");
    ASSERT_TRUE(made.is_error());
    EXPECT_EQ(made.error().code(), ENOTDIR);
    EXPECT_NE(made.error().text().find("taken"), std::string::npos);
}

TEST(PrivateFiles, own_folders_made_before_lose_the_access_of_others) {
    TemporaryFolder base;
    fs::create_directory(base.path() / "old");
    fs::permissions(base.path() / "old", fs::perms(0755));
    // create_private_folders leaves an existing 0755 folder as it is, so narrowing one takes this
    // separate call.
    os::restrict_own_folder(base.path() / "old");
    EXPECT_EQ(mode_of(base.path() / "old"), 0700U);
}

TEST(PrivateFiles, new_and_replaced_files_are_owner_only) {
    for (const mode_t mask : kMasks) {
        SCOPED_TRACE(mask);
        TemporaryFolder base;
        const fs::path created = base.path() / "created";
        const fs::path replaced = base.path() / "replaced.json";
        std::ofstream(replaced) << "old";
        // The old file starts at 0644, so a replacement that kept the old mode would fail the 0600
        // check below.
        fs::permissions(replaced, fs::perms(0644));
        {
            ScopedUmask umask(mask);
            ASSERT_TRUE(os::create_private_file(created).has_value());
            ASSERT_TRUE(os::replace_private_file(replaced, "new").has_value());
        }
        EXPECT_EQ(mode_of(created), 0600U);
        EXPECT_EQ(fs::file_size(created), 0U);
        EXPECT_EQ(mode_of(replaced), 0600U);
        EXPECT_EQ(os::read_regular_file(replaced)->bytes, "new");
        // Nothing but the two files: no temporary is left beside them.
        EXPECT_EQ(std::distance(fs::directory_iterator(base.path()), fs::directory_iterator()), 2);

        // Creating refuses a path that is already taken, while replacing accepts one.
        auto again = os::create_private_file(created);
        ASSERT_TRUE(again.is_error());
        EXPECT_EQ(again.error().code(), EEXIST);
    }
}

TEST(PrivateFiles, a_file_that_cannot_be_written_leaves_nothing_behind) {
    TemporaryFolder base;
    // The parent folder is not made on the way: the caller has to create it first, or gets ENOENT.
    auto written = os::replace_private_file(base.path() / "missing" / "theme.json", "x");
    ASSERT_TRUE(written.is_error());
    EXPECT_EQ(written.error().code(), ENOENT);
    EXPECT_TRUE(fs::is_empty(base.path()));
}

TEST(PrivateFiles, only_regular_files_are_read_and_nothing_hangs) {
    TemporaryFolder base;
    std::ofstream(base.path() / "file") << "text";
    ::chmod((base.path() / "file").c_str(), 0640);
    fs::create_directory(base.path() / "folder");
    // Nobody writes to this pipe, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo((base.path() / "fifo").c_str(), 0600), 0);

    auto file = os::read_regular_file(base.path() / "file");
    ASSERT_TRUE(file.has_value()) << file.error().text();
    EXPECT_EQ(file->bytes, "text");
    EXPECT_EQ(file->mode, 0640U);
    EXPECT_EQ(file->owner, ::geteuid());

    struct Case {
        const char* name;
        int code;
    };
    // A folder can be opened read-only without an error, so refusing it takes a look at the file
    // type. The missing path keeps the ENOENT of the system.
    const Case refused[] = {{"folder", EINVAL}, {"fifo", EINVAL}, {"missing", ENOENT}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        auto read = os::read_regular_file(base.path() / c.name);
        ASSERT_TRUE(read.is_error());
        EXPECT_EQ(read.error().code(), c.code);
        EXPECT_NE(read.error().text().find(c.name), std::string::npos) << read.error().text();
    }
}

TEST(PrivateFiles, limits_refuse_a_larger_file_and_a_link_unread) {
    TemporaryFolder base;
    std::ofstream(base.path() / "file") << "12345";
    fs::create_symlink(base.path() / "file", base.path() / "link");

    struct Case {
        const char* name;
        os::ReadLimits limits;
        int code;  // 0: read
    };
    // The limit is inclusive: the five bytes of "file" pass with max_bytes 5 and give EFBIG with
    // 4. A link is followed by default and refused only on request, although both link rows lead
    // to the same readable file.
    const Case cases[] = {
        {"file", {.max_bytes = 5}, 0},
        {"file", {.max_bytes = 4}, EFBIG},
        {"link", {}, 0},
        {"link", {.refuse_symbolic_link = true}, os::kNotRegularFile},
    };
    for (const Case& c : cases) {
        // The names repeat between rows, so the expected code is added to tell them apart in a
        // failure.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code));
        auto read = os::read_regular_file(base.path() / c.name, c.limits);
        if (c.code == 0) {
            ASSERT_TRUE(read.has_value()) << read.error().text();
            EXPECT_EQ(read->bytes, "12345");
            continue;
        }
        ASSERT_TRUE(read.is_error());
        EXPECT_EQ(read.error().code(), c.code);
        EXPECT_NE(read.error().text().find((base.path() / c.name).string()), std::string::npos) << read.error().text();
    }
}

}  // namespace
