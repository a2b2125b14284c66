/*
 * Creates, replaces and reads files meant for their owner alone, setting modes explicitly so that
 * the umask does not decide them. Replacing goes through a temporary file that is written, synced,
 * renamed over the target and made durable by syncing the folder. Reading opens first and then
 * checks type and size on the open descriptor. Errors carry the errno value as their code, except
 * for something that is not a regular file, which has its own.
 */
#include <os/private_files.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace os {

namespace {

constexpr mode_t kOwnerOnlyFolder = S_IRWXU;
constexpr mode_t kOwnerOnlyFile = S_IRUSR | S_IWUSR;

base::Error system_error(std::string_view action, const std::filesystem::path& path, int error_number) {
    return base::Error(std::string(action) + " '" + path.string() + "': " + std::strerror(error_number), error_number);
}

// Closes the descriptor at the end of its scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same number twice, and by then it may belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    // The close of a written file reports late write errors, so it is checked.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    // Negative when the open failed or close() has already run, and the destructor then does
    // nothing.
    int fd_;
};

// A write may take only part of the bytes: if 4096 of 10000 are written, the loop goes on with the
// remaining 5904. After EINTR the same bytes are tried again.
base::Result<void> write_all(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return system_error("Cannot write", path, errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Appends what is left to read to `bytes`; EFBIG once `bytes` would pass `max_bytes`. The buffer is wiped after
// use: the file may hold a secret.
base::Result<void> read_all(int fd, std::string& bytes, std::size_t max_bytes) {
    char buffer[4096];
    // Errors are made without a text, because the caller uses just the code and words the message
    // itself.
    base::Result<void> outcome;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // `bytes` must not be larger than `max_bytes` on entry, or the subtraction below wraps
        // around. The loop keeps this true by appending after the check: with a limit of 32 and 30
        // bytes held, a read of 3 gives EFBIG.
        if (got < 0)
            outcome = base::Error("", errno);
        else if (static_cast<std::size_t>(got) > max_bytes - bytes.size())
            outcome = base::Error("", EFBIG);
        // Leaves by break, not return, so that the wipe after the loop runs on errors too.
        if (got <= 0 || outcome.is_error())
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::explicit_bzero(buffer, sizeof buffer);
    return outcome;
}

}  // namespace

// Works from the top down: for /a/b/c it tries /a, then /a/b, then /a/b/c. Folders that already
// exist are accepted with the mode they have.
base::Result<void> create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path prefix;
    for (const std::filesystem::path& component : folder) {
        prefix /= component;
        // Creating first and examining the failure afterwards leaves no gap in which another
        // process could make the folder unnoticed.
        if (::mkdir(prefix.c_str(), kOwnerOnlyFolder) == 0) {
            // The umask may have taken bits the owner needs.
            if (::chmod(prefix.c_str(), kOwnerOnlyFolder) != 0)
                return system_error("Cannot restrict", prefix, errno);
            continue;
        }
        // Kept before stat can overwrite errno.
        const int error_number = errno;
        struct stat info {};
        if (error_number != EEXIST)
            return system_error("Cannot create", prefix, error_number);
        // stat follows links, so a link to a folder passes as a folder.
        if (::stat(prefix.c_str(), &info) != 0)
            return system_error("Cannot create", prefix, errno);
        if (!S_ISDIR(info.st_mode))
            return system_error("Cannot create", prefix, ENOTDIR);
    }
    return {};
}

// Best effort, with no error reported. It leaves links, anything that is not a folder and folders
// of other users alone.
void restrict_own_folder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return;
    // Masking takes bits away and adds none: 0755 becomes 0700, and 0550 becomes 0500.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        (void)::chmod(folder.c_str(), info.st_mode & kOwnerOnlyFolder);
}

base::Result<void> create_private_file(const std::filesystem::path& path) {
    // O_EXCL makes an existing file an error, so its content is not touched.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnlyFile));
    if (fd.get() < 0)
        return system_error("Cannot create", path, errno);
    // The umask may have narrowed the mode given to open, so it is set again on the descriptor.
    if (::fchmod(fd.get(), kOwnerOnlyFile) != 0 || fd.close() != 0)
        return system_error("Cannot create", path, errno);
    return {};
}

base::Result<void> sync_folder(const std::filesystem::path& folder) {
    // The parent path of a bare file name such as "notes.txt" is empty and cannot be opened, so
    // the current folder stands in.
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        return system_error("Cannot sync", name, errno);
    return {};
}

// Readers of `target` see either the old content or the new, not a mixture, because rename swaps
// the name in one step. The temporary file lies beside the target since a rename cannot cross file
// systems. An error from the last step, the folder sync, arrives when the new content is already
// in place.
base::Result<void> replace_private_file(const std::filesystem::path& target, std::string_view bytes) {
    std::string temporary = target.string() + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    // mkostemp asks for 0600, which a umask can still narrow.
    if (fd.get() < 0 || ::fchmod(fd.get(), kOwnerOnlyFile) != 0)
        return system_error("Cannot create", temporary, errno);
    base::Result<void> written = write_all(fd.get(), bytes, temporary);
    // The data must be on disk before the rename makes it the file.
    if (written.has_value() && (::fsync(fd.get()) != 0 || fd.close() != 0))
        written = system_error("Cannot write", temporary, errno);
    if (written.has_value() && ::rename(temporary.c_str(), target.c_str()) != 0)
        written = system_error("Cannot replace", target, errno);
    if (written.is_error()) {
        ::unlink(temporary.c_str());
        return written;
    }
    // The rename itself is durable only once the folder is.
    return sync_folder(target.parent_path());
}

base::Result<RegularFile> read_regular_file(const std::filesystem::path& path, const ReadLimits& limits) {
    const int no_follow = limits.refuse_symbolic_link ? O_NOFOLLOW : 0;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the type
    // check then refuses.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | no_follow));
    const auto not_a_file = [&] {
        return base::Error("'" + path.string() + "' is not a regular file", kNotRegularFile);
    };
    // This is how O_NOFOLLOW reports a link as the last part of the path.
    if (fd.get() < 0 && errno == ELOOP && limits.refuse_symbolic_link)
        return not_a_file();
    if (fd.get() < 0)
        return system_error("Cannot open", path, errno);
    struct stat info {};
    // Asking the descriptor and not the path ties the checks to the very file that is read, even
    // if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0)
        return system_error("Cannot read", path, errno);
    if (!S_ISREG(info.st_mode))
        return not_a_file();
    const auto too_large = [&] {
        return base::Error("'" + path.string() + "' is larger than " + std::to_string(limits.max_bytes) + " bytes",
                           EFBIG);
    };
    // Refuses a large file before reading it. The file can still grow afterwards, so read_all
    // applies the limit again.
    if (static_cast<std::uintmax_t>(info.st_size) > limits.max_bytes)
        return too_large();
    // The mask keeps the permission, set-id and sticky bits and drops the file type.
    RegularFile file{.bytes = {}, .owner = info.st_uid, .mode = info.st_mode & 07777};
    // Sized up front, the text is not moved (leaving copies behind) while it grows.
    file.bytes.reserve(static_cast<std::size_t>(info.st_size));
    base::Result<void> read = read_all(fd.get(), file.bytes, limits.max_bytes);
    if (read.is_error())
        return read.error().code() == EFBIG ? too_large() : system_error("Cannot read", path, read.error().code());
    return file;
}

}  // namespace os
