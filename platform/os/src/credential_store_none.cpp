#include <os/credential_store.hpp>

// Built where no credential store can be reached: callers keep every value in their own fallback.
namespace os {

namespace {

base::Error unavailable() {
    return base::Error("No credential store on this system", kCredentialStoreUnavailable);
}

}  // namespace

base::Result<void> write_credential(const CredentialAddress&, std::string_view) {
    return unavailable();
}

base::Result<std::string> read_credential(const CredentialAddress&) {
    return unavailable();
}

base::Result<void> delete_credential(const CredentialAddress&) {
    return unavailable();
}

}  // namespace os
