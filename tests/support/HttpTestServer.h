// A tiny HTTP/1.0 server on 127.0.0.1 for download tests. Each route answers with a status,
// a body and optionally a stall: it sends the headers and part of the body, then waits until
// the test releases it or the client goes away.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv::test {

class HttpTestServer {
 public:
  struct Route {
    Route(int status_ = 200, std::string body_ = {}, size_t stallAfter_ = std::string::npos, std::string location_ = {})
        : status(status_), body(std::move(body_)), stallAfter(stallAfter_), location(std::move(location_)) {}
    int status;
    std::string body;
    size_t stallAfter;     // bytes of body sent before stalling
    std::string location;  // for redirects
  };

  HttpTestServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    ::listen(m_listen, 16);
    m_thread = std::thread([this] { Serve(); });
  }

  ~HttpTestServer() {
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    ::close(m_listen);
    m_thread.join();
    for (auto& t : m_clients) t.join();
  }

  void Add(const std::string& path, Route route) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(route);
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int RequestCount() const { return m_requests.load(); }

 private:
  void Serve() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) continue;
      m_clients.emplace_back([this, fd] { Handle(fd); });
    }
  }

  void Handle(int fd) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    ++m_requests;
    const size_t sp1 = request.find(' ');
    const size_t sp2 = request.find(' ', sp1 + 1);
    const std::string path = (sp1 != std::string::npos && sp2 != std::string::npos) ? request.substr(sp1 + 1, sp2 - sp1 - 1) : "";
    Route route;
    {
      std::lock_guard lock(m_mutex);
      auto it = m_routes.find(path);
      if (it == m_routes.end()) route.status = 404, route.body = "not found";
      else route = it->second;
    }
    std::string head = "HTTP/1.0 " + std::to_string(route.status) + " X\r\nContent-Length: " + std::to_string(route.body.size()) + "\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    head += "\r\n";
    SendAll(fd, head);
    if (route.stallAfter == std::string::npos) {
      SendAll(fd, route.body);
    } else {
      SendAll(fd, route.body.substr(0, route.stallAfter));
      // Hold the connection open, sending nothing, until the client leaves or the server stops.
      while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
      }
    }
    ::close(fd);
  }

  static void SendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::mutex m_mutex;
  std::map<std::string, Route> m_routes;
  std::thread m_thread;
  std::vector<std::thread> m_clients;
};

}  // namespace tv::test
