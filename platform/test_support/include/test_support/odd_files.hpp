#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace test_support {

// What can stand where a program expects a regular file it may read.
enum class OddFile { Folder, Pipe, Unreadable };

inline const char* odd_file_name(OddFile kind) {
    switch (kind) {
        case OddFile::Folder:
            return "a folder";
        case OddFile::Pipe:
            return "a pipe";
        case OddFile::Unreadable:
            return "an unreadable file";
    }
    return "";
}

// Puts `kind` at `path`, whose folder exists. The unreadable file holds bytes, so only its mode keeps them away.
inline void place_odd_file(const std::filesystem::path& path, OddFile kind) {
    switch (kind) {
        case OddFile::Folder:
            std::filesystem::create_directory(path);
            break;
        case OddFile::Pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
            break;
        case OddFile::Unreadable:
            std::ofstream(path) << std::string(200, 'x');
            std::filesystem::permissions(path, std::filesystem::perms::none);
            break;
    }
}

// Root reads a file of mode 000 all the same. While this lives, the calling thread lacks the capabilities that
// override file permissions, so an unreadable file is unreadable to root too; capabilities belong to a thread, so
// the code under test must run on this one. For another user it changes nothing.
class NoPermissionOverride {
public:
    NoPermissionOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        EXPECT_TRUE(changed_ || ::geteuid() != 0) << "cannot drop the permission override of root";
    }
    ~NoPermissionOverride() {
        if (changed_)
            (void)::syscall(SYS_capset, &header_, saved_);
    }
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool changed_ = false;
};

}  // namespace test_support
