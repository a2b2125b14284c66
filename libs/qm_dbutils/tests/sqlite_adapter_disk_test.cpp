#include <qm_dbutils/sqlite_adapter.hpp>

#include <test_support/temporary_folder.hpp>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The exit status of a child process that could not see a folder as read-only.
constexpr int kNoReadOnlyDisk = 77;

bool write_text(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

// Makes the folder a read-only disk for this process alone: a read-only bind mount in a mount namespace of its
// own, which refuses writes to root as well. An ordinary user gets the namespace with a user namespace of its own.
bool see_read_only(const fs::path& folder) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write_text("/proc/self/setgroups", "deny") ||
            !write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
           ::access(folder.c_str(), W_OK) != 0;
}

// The exit status of `run` in a child process; with `read_only`, one that sees the folder as a read-only disk.
int in_child(const std::function<int()>& run, const fs::path* read_only = nullptr) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (read_only != nullptr && !see_read_only(*read_only))
            std::_Exit(kNoReadOnlyDisk);
        std::_Exit(run());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A program that commits three items and ends without closing the database: its saves stay in the log.
[[noreturn]] void commit_three_and_end(const fs::path& folder) {
    auto db = SQLiteAdapter::open("shop", folder.string(), providers());
    for (const char* id : {"a", "b", "c"}) {
        if (!db || db->execute("INSERT INTO item (id, note) VALUES (?, 'saved');", {std::string(id)}).is_error())
            std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(SqliteAdapterDisk, saves_left_in_the_log_are_shown_or_the_file_is_refused_on_a_read_only_disk) {
    struct Case {
        const char* name;
        bool keep_log_index;  // the -shm file of the program that ended
    };
    for (const Case c : {Case{"with the log's index", true}, Case{"without the log's index", false}}) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder temp;
        const fs::path folder = temp.path() / "db";
        fs::create_directories(folder);
        const fs::path file = shop_file(folder);
        ASSERT_EQ(in_child([&]() -> int { commit_three_and_end(folder); }), 0);
        ASSERT_GT(fs::file_size(file.string() + "-wal"), 0U) << "the saves are in the log";
        if (!c.keep_log_index)
            fs::remove(file.string() + "-shm");

        // 0: all three shown; 3: refused, naming the file and its latest saves.
        const int status = in_child(
            [&] {
                auto db = SQLiteAdapter::open("shop", folder.string(), providers());
                if (db.is_error()) {
                    std::fprintf(stderr, "%s\n", db.error().text().c_str());
                    const std::string& text = db.error().text();
                    const bool named = text.find("'" + file.string() + "'") != std::string::npos &&
                                       text.find("latest saves") != std::string::npos;
                    return named ? 3 : 2;
                }
                auto count = db->fetch_optional("SELECT count(*) AS n FROM item;");
                if (!count || !count->has_value())
                    return 2;
                std::fprintf(stderr, "items shown: %lld\n",
                             static_cast<long long>((*count)->get<std::int64_t>("n").value()));
                return (*count)->get<std::int64_t>("n").value() == 3 ? 0 : 1;
            },
            &folder);
        if (status == kNoReadOnlyDisk)
            GTEST_SKIP() << "this system lets no process see a folder as a read-only disk (no mount namespace)";
        EXPECT_TRUE(status == 0 || status == 3) << "older data shown as if it were all (status " << status << ")";
        if (c.keep_log_index) {
            EXPECT_EQ(status, 0) << "the log is read through its index";
        }
    }
}

TEST(SqliteAdapterDisk, a_save_refused_by_a_read_only_disk_names_the_file) {
    const TemporaryFolder temp;
    const fs::path folder = temp.path() / "db";
    {
        auto db = SQLiteAdapter::open("shop", folder.string(), providers());
        ASSERT_TRUE(db.has_value()) << db.error().text();
    }
    const fs::path file = shop_file(folder);
    const int status = in_child(
        [&] {
            auto db = SQLiteAdapter::open("shop", folder.string(), providers());
            if (db.is_error())
                return 2;
            auto saved = db->execute("INSERT INTO item (id, note) VALUES ('b', 'lost');");
            if (saved.has_value())
                return 1;
            std::fprintf(stderr, "%s\n", saved.error().text().c_str());
            return saved.error().text().find("'" + file.string() + "'") != std::string::npos ? 0 : 1;
        },
        &folder);
    if (status == kNoReadOnlyDisk)
        GTEST_SKIP() << "this system lets no process see a folder as a read-only disk (no mount namespace)";
    EXPECT_EQ(status, 0);
}

}  // namespace
