#pragma once
// A small HTTP server on 127.0.0.1 for the pages the shell loads in tests.
// It answers every request with one of its routes and counts the requests
// per path.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kx::test {

struct Reply {
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  std::string extra_headers;  // whole lines, each ending in \r\n
};

inline Reply HtmlReply(std::string body) {
  Reply reply;
  reply.body = std::move(body);
  return reply;
}

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Route(const std::string& path, Reply reply);
  std::string Url(const std::string& path) const;
  int Hits(const std::string& path) const;

 private:
  void Serve();
  void Answer(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::map<std::string, Reply> routes_;
  std::map<std::string, int> hits_;
  std::thread thread_;
};

}  // namespace kx::test
