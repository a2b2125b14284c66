/*
 * Seals and opens data with AES-256-GCM under a per-user key kept in a file. Both directions fetch
 * the key through user_key, which restricts the folder, creates the key on first use and reads it
 * back from disk. The key is not cached, so each call touches the file. Sealed data is laid out as
 * nonce, ciphertext, tag. If the key file is deleted, the next call makes a new key, and what was
 * sealed under the old one no longer opens.
 */
#include <os/data_protection.hpp>

#include <os/folders.hpp>
#include <os/private_files.hpp>
#include <os/random.hpp>

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace os {

namespace {

constexpr std::size_t kKeySize = 32;
// The cipher is set up without naming a nonce length, so this must stay at GCM's default of 12.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char* kKeyFileName = "user.key";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Reads errno, so it has to be called before another call can change it.
base::Error system_error(const std::string& what) {
    return base::Error(what + ": " + std::strerror(errno), errno);
}

// Reads the key file; none when it does not exist yet. Whatever else is at its path (a pipe, a folder, a link)
// is refused unread.
base::Result<std::optional<std::string>> read_key_file(const std::filesystem::path& path) {
    // With the limit at the key size, a longer file fails with EFBIG. That case is let through the
    // next two checks and reported as damaged, just like a shorter file.
    base::Result<RegularFile> file = read_regular_file(path, {.max_bytes = kKeySize, .refuse_symbolic_link = true});
    // A missing file is the normal first use, not an error.
    if (file.is_error() && file.error().code() == ENOENT)
        return std::optional<std::string>();
    if (file.is_error() && file.error().code() != EFBIG)
        return file.error().with_prefix("Cannot read the data protection key: ");
    // A damaged key is reported rather than replaced: a new key could not open what the old one
    // sealed.
    if (file.is_error() || file.value().bytes.size() != kKeySize) {
        if (file.has_value())
            OPENSSL_cleanse(file.value().bytes.data(), file.value().bytes.size());
        return base::Error("The data protection key file " + path.string() + " is damaged");
    }
    return std::optional<std::string>(std::move(file.value().bytes));
}

// Writes a new key beside the final name and links it into place, so two first users agree on one key.
base::Result<void> create_key_file(const std::filesystem::path& folder, const std::filesystem::path& path) {
    std::string key = TRY(random_bytes(kKeySize));
    std::string temporary = (folder / "user.key.XXXXXX").string();
    int fd = ::mkstemp(temporary.data());  // mode 0600
    if (fd < 0)
        return system_error("Cannot create the data protection key");
    // A partial write counts as a failure. The sync comes before the link, so the final name does
    // not appear before the key's bytes are on disk.
    bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    OPENSSL_cleanse(key.data(), key.size());
    ::close(fd);
    // Unlike a rename, link does not replace an existing file: it fails with EEXIST when another
    // process stored its key first. That counts as success below, and this key is dropped.
    int linked = written ? ::link(temporary.c_str(), path.c_str()) : -1;
    // Saved because the unlink can overwrite errno.
    int link_errno = errno;
    ::unlink(temporary.c_str());
    if (!written || (linked != 0 && link_errno != EEXIST)) {
        errno = link_errno;
        return system_error("Cannot store the data protection key");
    }
    return {};
}

// The mode is set on each call, so a folder that already exists with wider access is narrowed to
// 0700. Parent folders created on the way keep their default modes.
base::Result<void> make_private_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return base::Error("Cannot create " + folder.string() + ": " + error.message(), error.value());
    if (::chmod(folder.c_str(), S_IRWXU) != 0)
        return system_error("Cannot restrict " + folder.string());
    return {};
}

}  // namespace

DataProtection::DataProtection(std::filesystem::path key_folder) : key_folder_(std::move(key_folder)) {}

DataProtection user_data_protection() {
    return DataProtection(local_app_data_folder() / "user_data_protection");
}

// After creating a key it reads the file again instead of using the key it made. If processes A
// and B start together and A links first, B's key is discarded and both return A's.
base::Result<std::string> DataProtection::user_key() const {
    TRY(make_private_folder(key_folder_));
    const std::filesystem::path path = key_folder_ / kKeyFileName;
    if (auto key = TRY(read_key_file(path)))
        return std::move(*key);
    TRY(create_key_file(key_folder_, path));
    if (auto key = TRY(read_key_file(path)))
        return std::move(*key);
    return base::Error("The data protection key vanished from " + key_folder_.string());
}

base::Result<std::string> DataProtection::protect(std::string_view plain) const {
    std::string key = TRY(user_key());
    // A fresh nonce for every call: GCM loses its protection when one repeats under the same key.
    // It is stored in front, since opening needs it.
    std::string nonce = TRY(random_bytes(kNonceSize));
    // Five bytes of plain text give 12 + 5 + 16 = 33 sealed bytes.
    std::string sealed(kNonceSize + plain.size() + kTagSize, '\0');
    std::memcpy(sealed.data(), nonce.data(), kNonceSize);

    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data() + kNonceSize);
    int length = 0;
    int final_length = 0;
    // The chain stops at the first failing step. The size is tested before the cast because
    // OpenSSL takes lengths as int, and the tag can be read only after the final step.
    bool ok = context && plain.size() <= static_cast<std::size_t>(INT32_MAX - 1) &&
              EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
              EVP_EncryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(context.get(), out + length, &final_length) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                                  sealed.data() + kNonceSize + plain.size()) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok)
        return base::Error("Cannot protect the data");
    return sealed;
}

base::Result<std::string> DataProtection::unprotect(std::string_view sealed) const {
    // An empty text seals to 28 bytes, so nothing shorter is valid. The check also keeps the
    // subtraction for `body` from wrapping around.
    if (sealed.size() < kNonceSize + kTagSize)
        return base::Error("The protected data is cut short");
    std::string key = TRY(user_key());
    const std::size_t body = sealed.size() - kNonceSize - kTagSize;
    std::string plain(body, '\0');
    // A copy, because the control call takes a pointer to mutable data. For 33 sealed bytes the
    // body is 5 and the tag starts at offset 17.
    std::string tag(sealed.substr(kNonceSize + body));

    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    int final_length = 0;
    // The tag is compared in the final step and so must be set before it. Until that step
    // succeeds, the decrypted bytes are unverified.
    bool ok = context && body <= static_cast<std::size_t>(INT32_MAX) &&
              EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(sealed.data())) == 1 &&
              EVP_DecryptUpdate(context.get(), out, &length,
                                reinterpret_cast<const unsigned char*>(sealed.data() + kNonceSize),
                                static_cast<int>(body)) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(context.get(), out + length, &final_length) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    // Bytes that failed the tag check are wiped and not handed out.
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return base::Error("The protected data does not open: changed, or sealed for another user");
    }
    return plain;
}

}  // namespace os
