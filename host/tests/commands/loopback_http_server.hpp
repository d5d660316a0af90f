/*
 * One acceptor thread takes connections, and each connection gets a worker thread of its own. The
 * worker reads up to the end of the request head, parses it, records it under mutex_ and hands it
 * to the handler with an HttpConnection. requests_ and workers_ are shared between threads and
 * only touched under mutex_. The destructor shuts the listener first, then joins the acceptor and
 * only then the workers, so no worker is added after the join starts.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the fetch tests. Reached as the proxy of
// every http:// address (http_proxy), it answers for any host name and records each
// host it was asked for, so that a test can show that a host was never contacted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace studara::commands::testing {

// A request body is never read; only the request line and header lines arrive here.
struct HttpRequest {
    std::string host;                            // from the absolute request target
    std::string target;                          // path and query
    std::map<std::string, std::string> headers;  // names in lower case
};

// Writes a response, in as many pieces as the handler likes.
class HttpConnection {
public:
    // Holds a reference to the server's stopping_ flag, so the connection must not outlive its
    // server.
    HttpConnection(int fd, const std::atomic<bool>& stopping) : fd_{fd}, stopping_{stopping} {}
    // Loops because send may write only part of the bytes. MSG_NOSIGNAL makes a closed peer give
    // an error instead of SIGPIPE. It answers false on an error or once the server is stopping, so
    // a handler that writes in pieces can give up.
    bool send(std::string_view bytes) {
        while (!bytes.empty() && !stopping_) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return !stopping_;
    }
    // Lets a handler that waits between pieces see that the server is shutting down.
    bool stopping() const { return stopping_; }

private:
    int fd_;
    const std::atomic<bool>& stopping_;
};

using HttpHandler = std::function<void(const HttpRequest&, HttpConnection&)>;

// A complete response with a body and the given extra header lines ("Name: value\r\n").
inline std::string http_response(int status, std::string_view body, std::string_view headers = {}) {
    // For example, http_response(200, "ok") gives "HTTP/1.1 200 X\r\nContent-Length:
    // 2\r\nConnection: close\r\n\r\nok". The extra headers go between Connection and the blank
    // line, so each must end in CRLF.
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + std::string{headers} + "\r\n" + std::string{body};
}

class LoopbackHttpServer {
public:
    // The zeroed address leaves the port at 0, so the kernel picks a free one, and getsockname
    // then reads it back.
    explicit LoopbackHttpServer(HttpHandler handler) : handler_{std::move(handler)} {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 64);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, after port_ is known and the listener is listening.
        acceptor_ = std::thread([this] { accept_loop(); });
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    // Setting stopping_ before the shutdown makes accept_loop leave when accept fails, and makes
    // pending sends return false.
    ~LoopbackHttpServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        // The workers are moved out under the lock and joined without it, because a worker may
        // still need mutex_ to record its request.
        std::vector<std::thread> workers;
        {
            const std::lock_guard lock{mutex_};
            workers.swap(workers_);
        }
        for (auto& worker : workers) worker.join();
    }

    std::string proxy_address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Answers a copy, so the caller can read it while workers keep recording.
    std::vector<HttpRequest> requests() const {
        const std::lock_guard lock{mutex_};
        return requests_;
    }
    bool was_asked_for(std::string_view host) const {
        const auto seen = requests();
        return std::any_of(seen.begin(), seen.end(), [&](const HttpRequest& r) { return r.host == host; });
    }

private:
    // Each accepted socket is served on its own thread, so a slow handler never holds up the next
    // connection.
    void accept_loop() {
        while (!stopping_) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            const std::lock_guard lock{mutex_};
            workers_.emplace_back([this, client] { serve(client); });
        }
    }

    // Reads until the blank line that ends the head, or until the peer closes. Bytes after the
    // head are ignored.
    void serve(int client) {
        std::string received;
        char buffer[4096];
        while (received.find("\r\n\r\n") == std::string::npos) {
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            received.append(buffer, static_cast<std::size_t>(count));
        }
        // A head that does not parse is neither recorded nor answered; the socket is just closed.
        if (const auto request = parse(received)) {
            {
                const std::lock_guard lock{mutex_};
                requests_.push_back(*request);
            }
            HttpConnection connection{client, stopping_};
            handler_(*request, connection);
        }
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }

    static std::optional<HttpRequest> parse(const std::string& head) {
        const auto line_end = head.find("\r\n");
        if (line_end == std::string::npos) return std::nullopt;
        const std::string line = head.substr(0, line_end);
        const auto first_space = line.find(' ');
        const auto second_space = line.find(' ', first_space + 1);
        if (first_space == std::string::npos || second_space == std::string::npos) return std::nullopt;
        std::string target = line.substr(first_space + 1, second_space - first_space - 1);
        HttpRequest request;
        if (target.starts_with("http://")) {
            const auto path = target.find('/', 7);
            request.host = target.substr(7, path == std::string::npos ? std::string::npos : path - 7);
            target = path == std::string::npos ? "/" : target.substr(path);
        }
        request.target = target;
        for (auto at = line_end + 2; at < head.size();) {
            const auto end = head.find("\r\n", at);
            if (end == std::string::npos || end == at) break;
            const std::string header = head.substr(at, end - at);
            const auto colon = header.find(':');
            if (colon != std::string::npos) {
                std::string name = header.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
                const auto value = header.find_first_not_of(' ', colon + 1);
                request.headers[name] = value == std::string::npos ? "" : header.substr(value);
            }
            at = end + 2;
        }
        return request;
    }

    HttpHandler handler_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    // Read by the acceptor, every worker and each HttpConnection, hence atomic.
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace studara::commands::testing
