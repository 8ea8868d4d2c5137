#include "forwarded_requests.h"

#include <utility>

#include "request_lparam.h"

namespace kx {
namespace {

// What one request does: which entries it stores, what it posts.
struct RequestRule {
  std::string_view name;
  int code;
  int callback_entry;  // -1: leaves the callback name alone
  int version_entry;   // -1: leaves the version alone
  int lparam_entry;    // -1: lParam 0
};

constexpr RequestRule kRules[] = {
    {kMsgOpenCapture, SR_OPEN_CAPTURE, 1, -1, 0},
    {kMsgFPinit, SR_FP_INIT, 0, 1, -1},
    {kMsgFPreg, SR_FP_REG, 0, -1, -1},
    {kMsgFPindentify, SR_FP_IDENTIFY, 0, -1, -1},
    {kMsgFPend, SR_FP_END, -1, -1, -1},
};

const RequestRule* FindRule(std::string_view name) {
  for (const auto& rule : kRules)
    if (rule.name == name) return &rule;
  return nullptr;
}

// A missing entry reads as an empty text.
std::string Entry(const ProcessMessage& message, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= message.args.size()) return {};
  return message.args[static_cast<std::size_t>(index)];
}

}  // namespace

ForwardedRequests::ForwardedRequests(PostRequest post) : post_(std::move(post)) {}

void ForwardedRequests::SetAllowedOrigins(const std::vector<std::string>& origins) {
  OriginAllowlist list(origins);
  std::lock_guard<std::mutex> guard(lock_);
  allowed_ = std::move(list);
}

bool ForwardedRequests::Receive(const ProcessMessage& message) {
  if (!message.has_args) return false;
  const RequestRule* rule = FindRule(message.name);
  if (!rule) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The render side offers these functions only to allowed documents; a
    // message from any other page (or a misbehaving render process) is
    // dropped here as well.
    if (!allowed_.AllowsUrl(message.sender_uri)) return false;
    if (rule->callback_entry >= 0) call_back_fun_name_ = Entry(message, rule->callback_entry);
    if (rule->version_entry >= 0) fpver_ = Entry(message, rule->version_entry);
  }
  const long lparam = rule->lparam_entry >= 0 ? ReadRequestLParam(Entry(message, rule->lparam_entry)) : 0;
  if (post_) post_(rule->code, lparam);
  return true;
}

std::string ForwardedRequests::HandleCaptureRequest() const {
  return CallBackFunName().empty() ? "{\"Status\":false}" : "{\"Status\":true}";
}

std::string ForwardedRequests::CallBackFunName() const {
  std::lock_guard<std::mutex> guard(lock_);
  return call_back_fun_name_;
}

std::string ForwardedRequests::Fpver() const {
  std::lock_guard<std::mutex> guard(lock_);
  return fpver_;
}

}  // namespace kx
