#include "iam/app_user.hpp"

#include "qm_common/digest.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace iam::app_user {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::iam::app_user";
constexpr std::string_view kFunction = "new";
constexpr std::size_t kMaxUserIdLength = 256;

std::string derived_user_id(std::string_view subject) {
    return qm_common::sha3_base64_digest(qm_string_utils::trim(subject)).substr(0, kMaxUserIdLength);
}

}  // namespace

std::string new_user_id(std::string_view subject, const SecretStore& store, qm_logger::Logger& logger) {
    // 1. A stored id stays the user id until logout deletes it.
    if (base::Result<std::string> stored = store.read(kUserIdKey); stored.has_value()) {
        if (*stored != derived_user_id(subject)) {
            logger.log(qm_logger::kWarning, kModule, kFunction,
                       [] { return "The stored user ID belongs to another sign-in; keeping it until logout."; });
        }
        return stored.release_value();
    }
    // 2. First start: derive the id from the subject.
    logger.log(qm_logger::kVerbose, kModule, kFunction, [] { return "NoEntry. First Time Use"; });
    std::string user_id = derived_user_id(subject);
    // 3. Store it; when the store refuses, this run goes on and the next start derives the same id.
    if (base::Result<void> saved = store.save(kUserIdKey, user_id); saved.is_error()) {
        logger.log(qm_logger::kWarning, kModule, kFunction,
                   [&] { return "Cannot store User ID. (" + saved.error().text() + ")"; });
    }
    return user_id;
}

}  // namespace iam::app_user
