/*
 * Keeps credentials in the desktop's Secret Service through libsecret's synchronous calls, which
 * block the calling thread until the service answers. Each operation checks its input first, then
 * addresses the item by its target and user attributes. A failure is sorted into "store
 * unreachable" or "store failed", and a missing entry has a code of its own, so callers can tell
 * the three apart.
 */
#include <os/credential_store.hpp>

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <memory>

namespace os {

namespace {

// One schema for every generic credential; the attributes are the two names that address it.
const SecretSchema* credential_schema() {
    // Built once and kept for the life of the program. The zeroed attributes after the two set
    // here end the list for libsecret.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "os.GenericCredential";
        // Items are matched by their attributes alone, so one stored under another schema name
        // with the same target and user is found too.
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"target", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

using ErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;

// No bus, no service on it or a service that cannot be started all mean there is no store to ask.
bool store_unreachable(const GError& error) {
    // Any error of these two domains counts as unreachable, whereas D-Bus errors are told apart by
    // code, since a service that is running can also answer with one.
    if (error.domain == G_IO_ERROR || error.domain == G_SPAWN_ERROR)
        return true;
    if (error.domain != G_DBUS_ERROR)
        return false;
    switch (error.code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_FILE_NOT_FOUND:
            return true;
        default:
            return false;
    }
}

// Takes ownership of `raw`, which must not be null, and frees it once its message has been copied.
base::Error store_error(GError* raw) {
    ErrorPtr error(raw, g_error_free);
    int code = store_unreachable(*error) ? kCredentialStoreUnavailable : kCredentialStoreFailed;
    return base::Error(std::string("Secret Service: ") + error->message, code);
}

}  // namespace

base::Result<void> write_credential(const CredentialAddress& address, std::string_view value) {
    TRY(check_credential_address(address));
    TRY(check_credential_value(value));
    // libsecret wants a NUL-terminated text, which a string_view does not promise. The copy is
    // wiped after the call.
    std::string text(value);
    GError* error = nullptr;
    // The target doubles as the label that keyring tools show. The closing nullptr ends the
    // attribute list. An item with the same attributes is replaced.
    gboolean stored = secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, address.target.c_str(),
                                                 text.c_str(), nullptr, &error, "target", address.target.c_str(),
                                                 "user", address.user.c_str(), nullptr);
    std::fill(text.begin(), text.end(), '\0');
    if (!stored)
        return error != nullptr ? store_error(error)
                                : base::Error("Secret Service: not stored", kCredentialStoreFailed);
    return {};
}

base::Result<std::string> read_credential(const CredentialAddress& address) {
    TRY(check_credential_address(address));
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &error, "target", address.target.c_str(),
                                                "user", address.user.c_str(), nullptr);
    // Checked before the result, because a null secret comes back both for an error and for a
    // missing entry.
    if (error != nullptr)
        return store_error(error);
    if (secret == nullptr)
        return base::Error(std::string(kCredentialNoEntryText), kCredentialNoEntry);
    std::string value(secret);
    secret_password_free(secret);  // wipes the copy libsecret made
    return value;
}

base::Result<void> delete_credential(const CredentialAddress& address) {
    TRY(check_credential_address(address));
    GError* error = nullptr;
    gboolean removed = secret_password_clear_sync(credential_schema(), nullptr, &error, "target",
                                                  address.target.c_str(), "user", address.user.c_str(), nullptr);
    // A false result covers both an error and nothing to remove, so the error decides first.
    if (error != nullptr)
        return store_error(error);
    if (!removed)
        return base::Error(std::string(kCredentialNoEntryText), kCredentialNoEntry);
    return {};
}

}  // namespace os
