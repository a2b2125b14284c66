#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <base/result.hpp>
#include <qm_logger/logger.hpp>

namespace iam::app_user {

// The secure store as the user id needs it: read and write one entry.
struct SecretStore {
    std::function<base::Result<std::string>(std::string_view key)> read;
    std::function<base::Result<void>(std::string_view key, std::string_view value)> save;
};

inline constexpr std::string_view kUserIdKey = "user_uid";

// The application user id: the stored "user_uid" entry unchanged when there is one (even when another account
// signs in, which is noted at level 40), else the digest of the trimmed subject, stored for the next start.
std::string new_user_id(std::string_view subject, const SecretStore& store, qm_logger::Logger& logger);

}  // namespace iam::app_user
