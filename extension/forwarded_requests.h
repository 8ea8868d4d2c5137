#pragma once
// Camera and fingerprint requests that pages forward to the browser process:
// the message names and request codes both ends agree on, and the browser
// side's receiver, which keeps the page's callback name and posts a request
// code to the main window's thread.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kx {

inline constexpr int WM_SHELL_REQUEST = 8888;

enum ShellRequest : int {
  SR_OPEN_POPUP = 8000,
  SR_OPEN_CAPTURE = 8848,
  SR_FP_INIT = 8800,
  SR_FP_REG = 8801,
  SR_FP_IDENTIFY = 8802,
  SR_FP_END = 8808,
};

// A page-to-browser message as the engine layer hands it over.
struct ProcessMessage {
  std::string name;
  std::vector<std::string> args;  // string entries by index
  bool has_args = true;           // false: the message had no argument list
  std::string sender_uri;         // address of the sending page's main frame
};

class ForwardedRequests {
 public:
  // Posts WM_SHELL_REQUEST(code, lparam) to the main window's thread.
  using PostRequest = std::function<void(int code, long lparam)>;

  explicit ForwardedRequests(PostRequest post);

  // Engine thread. True when the message was one of the forwarded requests.
  bool Receive(const ProcessMessage& message);

  // Window thread: {"Status":true} when a callback name is stored.
  std::string HandleCaptureRequest() const;

  std::string CallBackFunName() const;
  std::string Fpver() const;

 private:
  PostRequest post_;
  mutable std::mutex lock_;  // guards both fields below
  std::string call_back_fun_name_;
  std::string fpver_;
};

}  // namespace kx
