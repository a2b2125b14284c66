#include <qm_secure_storage/secure_storage.hpp>

#include <os/user_name.hpp>
#include <qm_common/digest.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <nlohmann/json.hpp>

#include "fallback_file.hpp"

namespace qm_secure_storage {

namespace {

constexpr std::string_view kMarker = "QM_PATH:";
constexpr std::size_t kUserNameCharacters = 256;

// Where one entry lives: its credential and its own protected file.
struct Entry {
    os::CredentialAddress address;
    std::string file;
};

Entry entry_of(const SecureStorageHandle& handle, std::string_view key) {
    // Service and key are joined with nothing between them, as the stored entries were addressed so.
    std::string digest = qm_common::sha3_base64_digest(handle.service + std::string(key));
    std::string file = fallback_file_path(digest);
    return Entry{{handle.user + "." + digest, handle.user}, std::move(file)};
}

bool is_marker(std::string_view value) {
    return value.size() > 7 && value.substr(0, kMarker.size()) == kMarker;
}

// A marker is honoured only when it names the entry's own file, so an altered entry reaches no other file.
base::Result<void> check_marker(const Entry& entry, std::string_view value) {
    if (value.substr(kMarker.size()) != entry.file)
        return base::Error("The secure storage entry points at a file that is not its own");
    return {};
}

// No store, or a store without this entry: the entry's own file is all there is.
bool only_file_can_hold(const base::Error& error) {
    return error.code() == os::kCredentialNoEntry || error.code() == os::kCredentialStoreUnavailable;
}

std::string first_characters(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, text.size() - qm_string_utils::skip_chars(text, count).size()));
}

}  // namespace

SecureStorageHandle secure_storage_handle(std::string_view service) {
    std::string user = os::user_name().value_or("Unknown");
    return {std::string(service), first_characters(user, kUserNameCharacters)};
}

base::Result<void> save_secret(const SecureStorageHandle& handle, std::string_view key, std::string_view value) {
    Entry entry = entry_of(handle, key);
    base::Result<void> stored = os::write_credential(entry.address, value);
    if (stored.has_value()) {
        // A file left from an earlier, longer value would otherwise outlive the entry.
        (void)remove_fallback_file(entry.file);
        return {};
    }
    // The store refused the value or is not there: the value goes to the entry's own protected file, and a store
    // that answers gets a marker pointing at it.
    TRY(write_fallback_file(entry.file, value));
    if (stored.error().code() == os::kCredentialStoreUnavailable)
        return {};
    base::Result<void> marked = os::write_credential(entry.address, std::string(kMarker) + entry.file);
    if (marked.has_value() || marked.error().code() == os::kCredentialStoreUnavailable)
        return {};
    (void)remove_fallback_file(entry.file);
    return marked;
}

base::Result<std::string> read_secret(const SecureStorageHandle& handle, std::string_view key) {
    Entry entry = entry_of(handle, key);
    base::Result<std::string> stored = os::read_credential(entry.address);
    if (stored.is_error()) {
        if (only_file_can_hold(stored.error()))
            return read_fallback_file(entry.file);
        return stored.release_error();
    }
    if (!is_marker(stored.value()))
        return stored;
    TRY(check_marker(entry, stored.value()));
    return read_fallback_file(entry.file);
}

base::Result<void> delete_secret(const SecureStorageHandle& handle, std::string_view key) {
    Entry entry = entry_of(handle, key);
    base::Result<std::string> stored = os::read_credential(entry.address);
    if (stored.is_error()) {
        if (!only_file_can_hold(stored.error()))
            return stored.release_error();
        if (!TRY(remove_fallback_file(entry.file)))
            return base::Error(std::string(os::kCredentialNoEntryText), kNoEntry);
        return {};
    }
    const bool marker = is_marker(stored.value());
    TRY(os::delete_credential(entry.address));
    // Only the entry's own file is ever removed, whatever an altered marker names.
    bool removed = TRY(remove_fallback_file(entry.file));
    if (marker && !removed)
        return base::Error("The protected file of the secure storage entry is missing: " + entry.file);
    return {};
}

base::Result<void> save_secret_list(const SecureStorageHandle& handle, std::string_view key,
                                    const std::set<std::string>& values) {
    std::string text;
    try {
        text = nlohmann::json(values).dump();
    } catch (const nlohmann::json::exception& error) {
        return base::Error(error.what());
    }
    return save_secret(handle, key, text);
}

base::Result<std::set<std::string>> read_secret_json(const SecureStorageHandle& handle, std::string_view key) {
    std::string text = TRY(read_secret(handle, key));
    try {
        return nlohmann::json::parse(text).get<std::set<std::string>>();
    } catch (const nlohmann::json::exception& error) {
        return base::Error(error.what());
    }
}

}  // namespace qm_secure_storage
