#include <qm_oauth_login/redirect_server.hpp>

#include "query.hpp"

#include <http_server/bounded_server.hpp>
#include <qm_logger/logger.hpp>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace qm_oauth_login::oauth {

namespace {

constexpr std::string_view kModule = "qm_oauth_login::oauth";
constexpr std::string_view kFunction = "listen_for_auth_code";

void log_verbose(const std::string& message) {
    qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] { return message; });
}

// One redirect is all it serves; two workers answer the browser while stray local clients get bounded
// connections and refusals only.
http_server::Limits redirect_limits() {
    http_server::Limits limits;
    limits.workers = 2;
    limits.max_connections = 64;
    limits.max_queued = 32;
    return limits;
}

}  // namespace

struct RedirectListener::State {
    http_server::BoundedServer server{redirect_limits()};
    std::thread thread;
    std::uint64_t port = 0;
    std::string redirect_path;
    std::string expected_state;
    WakeUp wake;

    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<base::Result<std::string>> outcome;
    bool ended = false;

    // The first outcome wins; later ones (a second redirect racing the shutdown) are dropped.
    bool deliver(base::Result<std::string> result) {
        std::lock_guard lock(mutex);
        if (outcome || ended)
            return false;
        outcome = std::move(result);
        arrived.notify_all();
        return true;
    }

    void end() {
        std::lock_guard lock(mutex);
        ended = true;
        arrived.notify_all();
    }

    void answer_redirect(const httplib::Request& request, httplib::Response& response) {
        const QueryValues query = first_query_values(request.target);
        if (!query.state || *query.state != expected_state || (!query.code && !query.error)) {
            // The query may hold a code: only the path is logged.
            qm_logger::log(qm_logger::kWarning, kModule, kFunction, [&] {
                return "answer " + request.method + " " + request.path + " from " + request.remote_addr;
            });
            response.status = 400;
            response.set_content(std::string(kRedirectAnswerMissingCode), "text/plain; charset=utf-8");
            return;
        }
        bool delivered = false;
        if (query.code) {
            delivered = deliver(*query.code);
            response.set_content(std::string(kRedirectAnswerOk), "text/plain; charset=utf-8");
        } else {
            std::string reason = "The sign-in was not completed: " + *query.error;
            if (query.error_description)
                reason += ": " + *query.error_description;
            delivered = deliver(base::Error(reason));
            response.status = 400;
            response.set_content(std::string(kRedirectAnswerRefused), "text/plain; charset=utf-8");
        }
        if (delivered) {
            if (wake)
                wake();
            server.stop();
        }
    }
};

RedirectListener::RedirectListener(std::unique_ptr<State> state) : state_(std::move(state)) {}
RedirectListener::RedirectListener(RedirectListener&&) noexcept = default;
RedirectListener& RedirectListener::operator=(RedirectListener&&) noexcept = default;

RedirectListener::~RedirectListener() {
    if (state_)
        stop();
}

std::uint64_t RedirectListener::port() const {
    return state_->port;
}

void RedirectListener::stop() {
    state_->server.stop();
    if (state_->thread.joinable())
        state_->thread.join();
    state_->end();
}

base::Result<std::string> RedirectListener::receive_code() {
    std::unique_lock lock(state_->mutex);
    state_->arrived.wait(lock, [&] { return state_->outcome.has_value() || state_->ended; });
    if (state_->outcome)
        return *state_->outcome;
    return base::Error("receiving on a closed channel");
}

base::Result<RedirectListener> listen_for_auth_code(const std::vector<std::uint64_t>& ports, std::string redirect_path,
                                                    WakeUp wake, std::string expected_state) {
    auto state = std::make_unique<RedirectListener::State>();
    // Ports another program listens on, each named once when none could be had.
    std::vector<std::uint64_t> held;
    const auto try_bind = [&](std::uint64_t port) -> std::optional<std::uint64_t> {
        if (port > 65535)
            return std::nullopt;
        // Port 0: any free loopback port, for a provider that accepts a loopback redirect on every port.
        auto bound = state->server.bind(static_cast<std::uint16_t>(port));
        if (bound)
            return *bound;
        if (bound.error().code() == EADDRINUSE && std::find(held.begin(), held.end(), port) == held.end())
            held.push_back(port);
        return std::nullopt;
    };
    const auto address = [](std::uint64_t port) { return "127.0.0.1:" + std::to_string(port); };

    // 1. The first port, quietly; 2. every port in order; 3. the first port once more.
    std::optional<std::uint64_t> bound;
    if (!ports.empty())
        bound = try_bind(ports.front());
    for (std::size_t i = 0; !bound && !ports.empty() && i < ports.size(); ++i) {
        bound = try_bind(ports[i]);
        if (bound)
            log_verbose("Starting Local Server " + address(*bound));
        else
            log_verbose("Cannot start server at '" + address(ports[i]) + "'");
    }
    // The last try goes without a line of its own: the failure below names the ports held.
    if (!bound && !ports.empty())
        bound = try_bind(ports.front());
    if (!bound) {
        qm_logger::log(qm_logger::kError, kModule, kFunction, [] {
            return std::string("Unable to start local server to receive redirections. Must exits now!");
        });
        // Ports held by another program stay held: the error names them, and says so once.
        std::string holders;
        for (const std::uint64_t port : held)
            holders += (holders.empty() ? "" : ", ") + address(port);
        return base::Error(qm_logger::error_line(qm_logger::kError, kModule, kFunction,
                                                 [&] {
                                                     std::string line =
                                                         "Unable to start local server to receive redirections.";
                                                     if (!held.empty())
                                                         line += " Another program holds " + holders + ".";
                                                     return line;
                                                 }),
                           held.empty() ? 0 : EADDRINUSE);
    }

    state->port = *bound;
    state->redirect_path = std::move(redirect_path);
    state->expected_state = std::move(expected_state);
    state->wake = std::move(wake);
    RedirectListener::State* raw = state.get();
    // Routed by hand: the redirect path is compared as a text, never as a pattern.
    state->server.routes().set_pre_routing_handler([raw](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "GET")
            response.status = 405;
        else if (request.path != raw->redirect_path)
            response.status = 404;
        else
            raw->answer_redirect(request, response);
        return httplib::Server::HandlerResponse::Handled;
    });
    state->thread = std::thread([raw] {
        log_verbose("Starting Local Server in port " + std::to_string(raw->port));
        raw->server.run();
        raw->end();
    });
    log_verbose("Returning rx");
    return RedirectListener(std::move(state));
}

}  // namespace qm_oauth_login::oauth
