#include <qm_dbutils/sqlite_adapter.hpp>

#include <test_support/temporary_folder.hpp>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm_dbutils::DbScriptEntry;
using qm_dbutils::SQLiteAdapter;
using test_support::TemporaryFolder;
using testing::HasSubstr;

const std::string kItems = "CREATE TABLE IF NOT EXISTS item (id TEXT PRIMARY KEY, note TEXT);";

std::vector<DbScriptEntry> providers(std::string script = kItems) {
    return {{"shop", [script] { return std::vector<std::string>{script}; }}};
}

fs::path shop_file(const fs::path& folder) {
    return folder / qm_dbutils::database_file_name("shop");
}

// A disk that fills up while the new database gets its schema: the file is made, the write-ahead log (and its
// 32 KiB index) fit, the schema script's rows do not.
[[noreturn]] void open_on_a_full_disk(const fs::path& folder) {
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails, as on a full disk, instead of ending the process
    constexpr rlim_t kLimitBytes = 40 * 1024;
    const rlimit limit{kLimitBytes, kLimitBytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto opened = SQLiteAdapter::open(
        "shop", folder.string(), providers(kItems + "INSERT INTO item (id, note) VALUES ('big', zeroblob(65536));"));
    if (opened.has_value())
        std::_Exit(2);
    std::fprintf(stderr, "%s\n", opened.error().text().c_str());
    const std::string prefix = "cannot open '" + shop_file(folder).string() + "': ";
    std::_Exit(opened.error().text().starts_with(prefix) ? 0 : 1);
}

TEST(SqliteAdapterDisk, a_full_disk_at_creation_names_the_file) {
    const TemporaryFolder temp;
    EXPECT_EXIT(open_on_a_full_disk(temp.path()), testing::ExitedWithCode(0), "");
}

// Makes a file or folder refuse writes for as long as it lives, as on a read-only disk: write-protected for an
// ordinary user; immutable for root, whom a file mode does not stop.
class Unwritable {
public:
    explicit Unwritable(fs::path path) : path_(std::move(path)), mode_(fs::status(path_).permissions()) {
        if (::geteuid() != 0) {
            fs::permissions(path_, mode_ & ~fs::perms::owner_write);
            applied_ = true;
            return;
        }
        applied_ = set_immutable(true);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    ~Unwritable() {
        if (::geteuid() == 0)
            set_immutable(false);
        else
            fs::permissions(path_, mode_);
    }

    [[nodiscard]] bool applied() const { return applied_; }

private:
    bool set_immutable(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    fs::path path_;
    fs::perms mode_;
    bool applied_ = false;
};

TEST(SqliteAdapterDisk, a_read_only_disk_shows_what_is_stored_and_a_save_says_why_it_cannot_write) {
    const TemporaryFolder temp;
    const fs::path folder = temp.path() / "a?b#c%20 d";
    {
        auto db = SQLiteAdapter::open("shop", folder.string(), providers());
        ASSERT_TRUE(db.has_value()) << db.error().text();
        ASSERT_TRUE(db->execute("INSERT INTO item (id, note) VALUES ('a', 'kept');").has_value());
    }
    const Unwritable unwritable_file(shop_file(folder));
    const Unwritable unwritable_folder(folder);
    if (!unwritable_file.applied() || !unwritable_folder.applied())
        GTEST_SKIP() << "this file system cannot make a file refuse writes to root (no immutable flag)";

    // A newer program's script waits for a disk it may write.
    const std::vector<DbScriptEntry> newer = {
        {"shop", [] {
             return std::vector<std::string>{kItems, "CREATE INDEX item_note ON item (note);"};
         }}};
    for (const auto& [label, scripts] : {std::pair{"the same version", providers()}, {"a newer version", newer}}) {
        SCOPED_TRACE(label);
        auto db = SQLiteAdapter::open("shop", folder.string(), scripts);
        ASSERT_TRUE(db.has_value()) << db.error().text();
        auto row = db->fetch_optional(
            "SELECT note, (SELECT current_version FROM db_version_ctrl) AS version "
            "FROM item WHERE id = 'a';");
        ASSERT_TRUE(row.has_value()) << row.error().text();
        ASSERT_TRUE(row->has_value());
        EXPECT_EQ((*row)->get<std::string>("note").value(), "kept");
        EXPECT_EQ((*row)->get<std::int64_t>("version").value(), 1);

        auto saved = db->execute("INSERT INTO item (id, note) VALUES ('b', 'lost');");
        ASSERT_TRUE(saved.is_error());
        EXPECT_THAT(saved.error().text(), HasSubstr("readonly"));
    }
}

}  // namespace
