/*
 * Runs a single-threaded HTTP server on 127.0.0.1. The constructor binds to a port the kernel
 * picks, reads that port back for Url, and starts Serve on its own thread. Serve polls the
 * listener every 100 ms so it notices the stop_ flag set by the destructor, and it handles one
 * connection at a time through Answer. Answer reads only the request head, keeps the path up to
 * any '?', counts it and looks up its route under lock_. Route and Hits share routes_ and hits_
 * with the server thread through that same mutex.
 */
#include "local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kx::test {

LocalHttpServer::LocalHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, and getsockname below reads back the one it chose,
  // so each server needs no fixed port.
  addr.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listen(listener_, 16);
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // stop_ is set before join. Serve checks it after each poll of at most 100 ms, and Answer's send
  // loop checks it too, so join waits at most for the current poll or the current Answer.
  stop_ = true;
  thread_.join();
  close(listener_);
}

void LocalHttpServer::Route(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> guard(lock_);
  routes_[path] = std::move(reply);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LocalHttpServer::Hits(const std::string& path) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

void LocalHttpServer::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // On a timeout or an error the loop goes back to check stop_ instead of blocking in accept.
    if (poll(&p, 1, 100) <= 0) continue;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Answer(fd);
    close(fd);
  }
}

void LocalHttpServer::Answer(int fd) {
  std::string request;
  char buf[4096];
  // Headers only; the tests send no bodies. Bounded in size and time.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<size_t>(n));
  }
  // The request line is 'METHOD PATH VERSION'. For 'GET /home?x=1 HTTP/1.1' the spaces at 3 and 13
  // give substr(4, 9) = '/home?x=1', which becomes '/home' once the query is cut off.
  const auto first_space = request.find(' ');
  const auto second_space = request.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) return;
  std::string path = request.substr(first_space + 1, second_space - first_space - 1);
  path = path.substr(0, path.find('?'));
  Reply reply;
  bool found = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Every parsed path is counted, routed or not, so Hits also sees requests that got a 404.
    ++hits_[path];
    if (auto it = routes_.find(path); it != routes_.end()) {
      reply = it->second;
      found = true;
    }
  }
  std::string head = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
  // An unknown path gets the default Reply's content type and a fixed body.
  if (!found) reply.body = "not found";
  head += "Content-Type: " + reply.content_type + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
          "\r\nCache-Control: no-store\r\nConnection: close\r\n" + reply.extra_headers + "\r\n";
  const std::string out = head + reply.body;
  size_t sent = 0;
  // send may write only part of the buffer, so the loop resumes at sent. It gives up on shutdown,
  // on a 2 s stall or on an error.
  while (sent < out.size() && !stop_) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace kx::test
