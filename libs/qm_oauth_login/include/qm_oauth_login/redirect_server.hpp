#pragma once

#include <base/result.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm_oauth_login::oauth {

inline constexpr std::string_view kRedirectAnswerOk = "Successful Authentication! You can close this window.";
inline constexpr std::string_view kRedirectAnswerMissingCode = "Missing code parameter";
inline constexpr std::string_view kRedirectAnswerRefused =
    "Authentication was not completed. You can close this window.";

// Posts the user event that closes the login window; called from the server's thread.
using WakeUp = std::function<void()>;

// A loopback HTTP server on 127.0.0.1 waiting for one authorization redirect. It answers GET on the redirect
// path only, takes the redirect whose state matches, and ends after a code or a provider error arrived. The
// destructor shuts it down, so no attempt leaves its port bound.
class RedirectListener {
public:
    RedirectListener(RedirectListener&&) noexcept;
    RedirectListener& operator=(RedirectListener&&) noexcept;
    ~RedirectListener();

    [[nodiscard]] std::uint64_t port() const;

    // Blocks until the redirect came: its decoded code, or an error for a provider error redirect or a server
    // that ended without one.
    base::Result<std::string> receive_code();

    // Stops serving and waits for the server's thread; receive_code() then fails unless a code arrived.
    void stop();

    struct State;

private:
    friend base::Result<RedirectListener> listen_for_auth_code(const std::vector<std::uint64_t>&, std::string, WakeUp,
                                                               std::string);
    explicit RedirectListener(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Binds "127.0.0.1:" + the first port of `ports` that can be bound (port 0: any free one; ports above 65535 never
// can) and starts the server's thread; port() is the port bound. Fails with the level-50 line "Unable to start
// local server to receive redirections." (empty when it would not be logged) when none can; when other programs
// hold ports of the list, the line names them and the error's code is EADDRINUSE.
base::Result<RedirectListener> listen_for_auth_code(const std::vector<std::uint64_t>& ports, std::string redirect_path,
                                                    WakeUp wake, std::string expected_state);

}  // namespace qm_oauth_login::oauth
