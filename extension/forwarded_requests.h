#pragma once
// Camera and fingerprint requests that pages forward to the browser process:
// the message names and request codes both ends agree on, and the browser
// side's receiver, which keeps the page's callback name and posts a request
// code to the main window's thread.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "extension/origin_allowlist.h"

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

inline constexpr std::string_view kMsgOpenCapture = "MsgOpenCapture";
inline constexpr std::string_view kMsgFPinit = "MsgFPinit";
inline constexpr std::string_view kMsgFPreg = "MsgFPreg";
inline constexpr std::string_view kMsgFPindentify = "MsgFPindentify";
inline constexpr std::string_view kMsgFPend = "MsgFPend";

// A page-to-browser message as the engine layer hands it over.
//
// On WebKitGTK the message is a WebKitUserMessage: its parameters are a
// GVariant of type "as" holding the entries, or no parameters at all for a
// message with an empty argument list ("MsgFPend"). Both count as having an
// argument list; parameters of any other type do not.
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

  // The origins whose pages may forward requests: the same list the render
  // processes were given at start-up (ExtensionInitData::allowed_origins).
  // Until it is set, no request is accepted.
  void SetAllowedOrigins(const std::vector<std::string>& origins);

  // Engine thread. True when the message was one of the forwarded requests
  // and was acted on; a request from a page whose origin is not allowed is
  // dropped and reported as not handled.
  bool Receive(const ProcessMessage& message);

  // Window thread: {"Status":true} when a callback name is stored.
  std::string HandleCaptureRequest() const;

  std::string CallBackFunName() const;
  std::string Fpver() const;

 private:
  PostRequest post_;
  mutable std::mutex lock_;  // guards both fields below and the allowlist
  std::string call_back_fun_name_;
  std::string fpver_;
  OriginAllowlist allowed_;
};

}  // namespace kx
