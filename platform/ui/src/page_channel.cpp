#include "ui/page_channel.hpp"

#include "ui/page_document.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include <http_server/bounded_server.hpp>
#include <os/random.hpp>

namespace ui {

namespace {

constexpr std::size_t kMaxPostBytes = 64 * 1024 * 1024;
// How many of the latest replaced page loads are kept refused.
constexpr std::size_t kLoadsKeptReplaced = 64;
// The page sends one post at a time; anyone else with the token could send many at once.
constexpr std::size_t kMaxBytesInFlight = kMaxPostBytes;

// `length` hexadecimal digits from the system's random source.
base::Result<std::string> random_hex(std::size_t length) {
    return os::random_text(length, "0123456789abcdef");
}

// Compares without an early exit, so the time taken says nothing about the token.
bool same_secret(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

// The event stream lasts as long as the page, so it has a thread of its own; anyone else on the machine gets
// bounded connections and refused requests only.
http_server::Limits channel_limits() {
    http_server::Limits limits;
    limits.long_lived_path = "/events";
    limits.max_requests_per_connection = 100000;
    return limits;
}

}  // namespace

struct PageChannel::Impl {
    http_server::BoundedServer server{channel_limits()};
    std::thread thread;
    int port = 0;
    std::string token;
    Callbacks callbacks;

    std::atomic<std::size_t> bytes_in_flight = 0;  // of the posts being read, together

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> queue;
    std::uint64_t stream = 0;          // the one open event stream; a newer page replaces it
    std::string page;                  // the id of the page load that opened it
    std::deque<std::string> replaced;  // the latest loads a newer one took over from (another tab, a reload)
    bool stopping = false;

    [[nodiscard]] std::string authority() const { return "127.0.0.1:" + std::to_string(port); }

    [[nodiscard]] bool allowed(const httplib::Request& request) const {
        if (!same_secret(request.get_param_value("t"), token))
            return false;
        if (request.get_header_value("Host") != authority())
            return false;
        if (request.method == "POST" && request.get_header_value("Origin") != "http://" + authority())
            return false;
        return true;
    }

    void open_stream(const httplib::Request& request, httplib::Response& response) {
        std::uint64_t mine = 0;
        {
            std::lock_guard lock(mutex);
            std::string load = request.get_param_value("p");
            // A load that a newer one took over from stays replaced: were its stream to come back (a browser opens it
            // again by itself), two tabs would take the page from each other and lose each other's posts.
            if (!load.empty() && std::find(replaced.begin(), replaced.end(), load) != replaced.end()) {
                response.status = 410;
                return;
            }
            mine = ++stream;
            // The same load's stream comes back when it was cut: its events go on numbered as before.
            const bool new_load = load.empty() || load != page;
            if (new_load && !page.empty()) {
                replaced.push_back(page);
                if (replaced.size() > kLoadsKeptReplaced)
                    replaced.pop_front();
            }
            page = std::move(load);
            queue.clear();
            // Under the lock, so that no post of the page this one replaces is handed up after it connected.
            callbacks.connected(new_load);
        }
        wake.notify_all();
        response.set_header("Cache-Control", "no-store");
        response.set_chunked_content_provider("text/event-stream", [this, mine](std::size_t, httplib::DataSink& sink) {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::seconds(15), [&] { return stopping || stream != mine || !queue.empty(); });
            if (stopping || stream != mine)
                return false;
            std::string out;
            if (queue.empty())
                out = ": keep-alive\n\n";
            for (auto& message : queue) {
                out += "data: ";
                out += message;
                out += "\n\n";
            }
            queue.clear();
            lock.unlock();
            return sink.write(out.data(), out.size());
        });
    }

    // Counts `length` more bytes in flight, unless that would pass the bound.
    bool reserve(std::size_t length) {
        std::size_t now = bytes_in_flight.load();
        do {
            if (length > kMaxBytesInFlight - now)
                return false;
        } while (!bytes_in_flight.compare_exchange_weak(now, now + length));
        return true;
    }

    // The body is read here, so that a chunked one, whose length nobody declared, stops at the cap too; the posts
    // read at once stop at the bound of them all, and the one that would pass it is answered 503 (the page sends it
    // again).
    void take_post(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read) {
        std::string body;
        bool too_large = false;
        bool busy = false;
        const bool whole = read([&](const char* data, std::size_t length) {
            too_large = length > kMaxPostBytes - body.size();
            busy = !too_large && !reserve(length);
            if (too_large || busy)
                return false;
            body.append(data, length);
            return true;
        });
        const std::size_t reserved = body.size();
        struct Release {
            std::atomic<std::size_t>& in_flight;
            std::size_t bytes;
            ~Release() { in_flight -= bytes; }
        } release{bytes_in_flight, reserved};
        if (!whole) {
            if (too_large || busy)
                response.status = too_large ? 413 : 503;
            return;
        }
        // A reloaded page numbers its events from 1 again: a late post of the page load it replaced would pass for
        // the new page's events, and the runtime would skip as many of them. Its answer tells the old page not to
        // send it again.
        std::lock_guard lock(mutex);
        if (stream != 0 && request.get_param_value("p") != page) {
            response.status = 410;
            return;
        }
        callbacks.posted(std::move(body));
        response.status = 204;
    }
};

base::Result<std::unique_ptr<PageChannel>> PageChannel::start(Callbacks callbacks) {
    auto impl = std::make_unique<Impl>();
    impl->token = TRY(random_hex(64));
    impl->callbacks = std::move(callbacks);
    Impl* self = impl.get();

    httplib::Server& routes = impl->server.routes();
    routes.set_payload_max_length(kMaxPostBytes);
    routes.set_pre_routing_handler([self](const httplib::Request& request, httplib::Response& response) {
        if (self->allowed(request))
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        return httplib::Server::HandlerResponse::Handled;
    });
    routes.Get("/", [self](const httplib::Request&, httplib::Response& response) {
        auto document = page_document(self->token);
        if (document.is_error()) {
            response.status = 500;
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_header("Content-Security-Policy", document.value().content_security_policy);
        // Sent as a sized stream, which cpp-httplib never compresses: it would compress a whole body with brotli
        // at its slowest setting, costing the page about 15 ms on the server to save microseconds on loopback.
        auto html = std::make_shared<const std::string>(std::move(document.value().html));
        response.set_content_provider(html->size(), "text/html; charset=utf-8",
                                      [html](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          return sink.write(html->data() + offset, length);
                                      });
    });
    routes.Get("/events", [self](const httplib::Request& request, httplib::Response& response) {
        self->open_stream(request, response);
    });
    routes.Post("/post", [self](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& read) { self->take_post(request, response, read); });

    auto port = impl->server.bind(0);
    if (port.is_error())
        return port.error().with_prefix("cannot start the page channel: ");
    impl->port = port.value();
    impl->thread = std::thread([self] { self->server.run(); });
    return std::unique_ptr<PageChannel>(new PageChannel(std::move(impl)));
}

PageChannel::PageChannel(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PageChannel::~PageChannel() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

std::string PageChannel::url() const {
    return "http://" + impl_->authority() + "/?t=" + impl_->token;
}

std::uint16_t PageChannel::port() const {
    return static_cast<std::uint16_t>(impl_->port);
}

void PageChannel::send(std::string message) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->stream == 0)
            return;
        impl_->queue.push_back(std::move(message));
    }
    impl_->wake.notify_all();
}

}  // namespace ui
