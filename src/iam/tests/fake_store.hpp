/*
 * Gives tests a secret store made of a map, two counters and two optional errors. A test fills the
 * fields, passes store() to the code under test and then looks at the same fields, since the
 * functions handed out work on this object and not on a copy.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "iam/app_user.hpp"

namespace iam::app_user::testing {

// An in-memory secret store that counts its reads and writes and can refuse them.
struct FakeStore {
    std::map<std::string, std::string, std::less<>> entries;
    std::optional<std::string> read_error;
    std::optional<std::string> save_error;
    int reads = 0;
    int saves = 0;

    // Both functions hold `this`, so the FakeStore must outlive the SecretStore and stay where it
    // is.
    SecretStore store() {
        return {[this](std::string_view key) -> base::Result<std::string> {
                    // Counted before the refusal, so failed attempts are included; saves works the
                    // same way.
                    ++reads;
                    if (read_error)
                        return base::Error(*read_error);
                    auto found = entries.find(key);
                    if (found == entries.end())
                        return base::Error("No such entry");
                    return found->second;
                },
                [this](std::string_view key, std::string_view value) -> base::Result<void> {
                    ++saves;
                    if (save_error)
                        return base::Error(*save_error);
                    entries[std::string(key)] = value;
                    return {};
                }};
    }
};

}  // namespace iam::app_user::testing
