#include <http_server/bounded_server.hpp>

#include "connection.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace http_server {

namespace {

using detail::Clock;
using detail::Connection;
using ConnectionPtr = std::unique_ptr<Connection>;

// The status of the answer the current thread wrote last; cpp-httplib reports it through its logger.
thread_local int t_answer_status = 0;

// cpp-httplib's parsing, routing and answering, driven by connections of our own.
class Dispatcher final : public httplib::Server {
public:
    using httplib::Server::process_request;
    // Streamed answers go on while this holds a socket; an invalid one tells them the server is stopping.
    void set_listening(socket_t socket) { svr_sock_ = socket; }
};

}  // namespace

struct BoundedServer::Impl {
    explicit Impl(Limits given) : limits(std::move(given)) {
        dispatcher.set_logger(
            [](const httplib::Request&, const httplib::Response& response) { t_answer_status = response.status; });
    }

    struct LongLived {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    Limits limits;
    Dispatcher dispatcher;
    int listener = -1;
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<bool> stopping = false;

    std::mutex mutex;
    std::condition_variable work_ready;
    std::deque<ConnectionPtr> queue;      // complete requests for the workers
    std::vector<ConnectionPtr> returned;  // connections kept open after an answer, for the reception
    std::map<int, bool> in_service;       // sockets being answered; true for a long-lived answer
    std::size_t busy = 0;                 // queued and being answered

    // Touched by the reception thread (the one in run()) only.
    std::vector<ConnectionPtr> waiting;
    std::list<LongLived> long_lived;
    std::vector<std::thread> workers;

    void signal_wake() const {
        const std::uint64_t one = 1;
        (void)::write(wake, &one, sizeof(one));
    }

    // 1. Answer one request on a worker or a long-lived thread; keep the connection when the answer allows.
    void serve(ConnectionPtr connection, bool long_lived_answer) {
        const int fd = connection->fd;
        {
            std::lock_guard lock(mutex);
            in_service.emplace(fd, long_lived_answer);
        }
        t_answer_status = 0;
        bool closed_by_client = false;
        const bool last = connection->answered + 1 >= limits.max_requests_per_connection || stopping;
        detail::ConnectionStream stream(*connection, limits.io_timeout);
        const bool answered = dispatcher.process_request(stream, last, closed_by_client, nullptr);
        // A refused request gets no second try on the same connection.
        const bool keep = answered && !closed_by_client && !last && t_answer_status < 400 && !stopping;
        std::lock_guard lock(mutex);
        in_service.erase(fd);
        --busy;
        if (keep) {
            connection->await_next_request(Clock::now(), limits.idle_timeout);
            returned.push_back(std::move(connection));
            signal_wake();
        }
    }

    void work() {
        for (;;) {
            ConnectionPtr next;
            {
                std::unique_lock lock(mutex);
                work_ready.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                next = std::move(queue.front());
                queue.pop_front();
            }
            serve(std::move(next), false);
        }
    }

    // 2. A complete request goes to a worker, or to a thread of its own when it opens a long-lived answer.
    void dispatch(ConnectionPtr connection) {
        const bool long_lived_request =
            !limits.long_lived_path.empty() && connection->request_path() == limits.long_lived_path;
        std::unique_lock lock(mutex);
        if (long_lived_request && long_lived.size() < limits.long_lived_threads) {
            ++busy;
            lock.unlock();
            auto done = std::make_shared<std::atomic<bool>>(false);
            auto* raw = connection.release();
            long_lived.push_back({std::thread([this, raw, done] {
                                      serve(ConnectionPtr(raw), true);
                                      *done = true;
                                      signal_wake();
                                  }),
                                  done});
            return;
        }
        if (queue.size() >= limits.max_queued) {
            lock.unlock();
            detail::answer_and_close(connection->fd, "503 Service Unavailable");
            return;
        }
        ++busy;
        queue.push_back(std::move(connection));
        work_ready.notify_one();
    }

    // 3. New connections, a few at a time so the waiting ones are read in between; at the cap the one that
    // waited longest makes room, a connection that never had a request before one that did.
    void accept_new(Clock::time_point now) {
        constexpr int kAcceptsPerRound = 16;
        for (int round = 0; round < kAcceptsPerRound; ++round) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0 && errno == EINTR)
                continue;
            const bool out_of_descriptors = fd < 0 && (errno == EMFILE || errno == ENFILE);
            if (fd < 0 && !(out_of_descriptors && make_room()))
                return;
            if (fd < 0)
                continue;
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
            auto connection = std::make_unique<Connection>(fd, now);
            connection->deadline = now + limits.idle_timeout;
            std::size_t open = 0;
            {
                std::lock_guard lock(mutex);
                open = busy;
            }
            if (waiting.size() + open >= limits.max_connections && !make_room())
                continue;  // nothing to make room with: the newcomer goes
            // A client usually sends its request with the connection: it need not wait a round.
            take_bytes(connection, now);
            if (connection)
                waiting.push_back(std::move(connection));
        }
    }

    bool make_room() {
        if (waiting.empty())
            return false;
        const auto oldest = std::min_element(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) {
            return std::pair(a->answered > 0, a->idle_since) < std::pair(b->answered > 0, b->idle_since);
        });
        waiting.erase(oldest);
        return true;
    }

    // 4. Bytes arrived on a waiting connection.
    void take_bytes(ConnectionPtr& connection, Clock::time_point now) {
        switch (connection->receive(limits.max_header_bytes, limits.header_timeout, now)) {
            case Connection::Received::Waiting:
                return;
            case Connection::Received::Header:
                dispatch(std::move(connection));
                return;
            case Connection::Received::TooLarge:
                detail::answer_and_close(connection->fd, "431 Request Header Fields Too Large");
                connection.reset();
                return;
            case Connection::Received::Closed:
                connection.reset();
                return;
        }
    }

    void reap_long_lived() {
        for (auto it = long_lived.begin(); it != long_lived.end();) {
            if (!*it->done) {
                ++it;
                continue;
            }
            it->thread.join();
            it = long_lived.erase(it);
        }
    }

    void receive_loop() {
        std::vector<pollfd> watched;
        while (!stopping) {
            const Clock::time_point now = Clock::now();
            {
                std::unique_lock lock(mutex);
                std::vector<ConnectionPtr> back = std::move(returned);
                returned.clear();
                lock.unlock();
                // A kept connection may hold the next request already.
                for (ConnectionPtr& connection : back) {
                    take_bytes(connection, now);
                    if (connection)
                        waiting.push_back(std::move(connection));
                }
            }
            reap_long_lived();

            watched.assign({{wake, POLLIN, 0}, {listener, POLLIN, 0}});
            Clock::time_point next = now + std::chrono::seconds(1);
            for (const ConnectionPtr& connection : waiting) {
                watched.push_back({connection->fd, POLLIN, 0});
                next = std::min(next, connection->deadline);
            }
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(next - now, Clock::duration(0)));
            if (::poll(watched.data(), watched.size(), static_cast<int>(wait.count())) < 0 && errno != EINTR)
                break;
            if (stopping)
                break;
            if (watched[0].revents != 0) {
                std::uint64_t count = 0;
                (void)::read(wake, &count, sizeof(count));
            }

            const Clock::time_point after = Clock::now();
            std::vector<ConnectionPtr> still;
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                ConnectionPtr& connection = waiting[i];
                if (watched[i + 2].revents != 0)
                    take_bytes(connection, after);
                if (connection && connection->deadline <= after)
                    connection.reset();  // idle too long, or a header that comes too slowly
                if (connection)
                    still.push_back(std::move(connection));
            }
            waiting = std::move(still);
            if (watched[1].revents != 0)
                accept_new(after);
        }
    }

    void shut_down() {
        dispatcher.set_listening(INVALID_SOCKET);
        waiting.clear();
        {
            std::lock_guard lock(mutex);
            busy -= queue.size();
            queue.clear();
            // A long-lived answer would not end by itself; a short one finishes within its time-outs.
            for (const auto& [fd, long_lived_answer] : in_service) {
                if (long_lived_answer)
                    ::shutdown(fd, SHUT_RDWR);
            }
        }
        work_ready.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
        for (LongLived& answer : long_lived)
            answer.thread.join();
        long_lived.clear();
        returned.clear();
        ::close(listener);
        listener = -1;
    }
};

BoundedServer::BoundedServer(Limits limits) : impl_(std::make_unique<Impl>(std::move(limits))) {}

BoundedServer::~BoundedServer() {
    if (impl_->listener >= 0)
        ::close(impl_->listener);
    ::close(impl_->wake);
}

httplib::Server& BoundedServer::routes() {
    return impl_->dispatcher;
}

base::Result<std::uint16_t> BoundedServer::bind(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return base::Error(std::string("cannot open a socket: ") + std::strerror(errno), errno);
    // SO_REUSEADDR only: with SO_REUSEPORT a second server could share a port that is in use.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        const int error_number = errno;
        ::close(fd);
        return base::Error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(error_number),
                           error_number);
    }
    if (impl_->listener >= 0)
        ::close(impl_->listener);
    impl_->listener = fd;
    impl_->dispatcher.set_listening(fd);
    return static_cast<std::uint16_t>(ntohs(address.sin_port));
}

void BoundedServer::run() {
    Impl& impl = *impl_;
    for (std::size_t i = 0; i < impl.limits.workers; ++i)
        impl.workers.emplace_back([&impl] { impl.work(); });
    impl.receive_loop();
    impl.shut_down();
}

void BoundedServer::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->work_ready.notify_all();
    impl_->signal_wake();
}

}  // namespace http_server
