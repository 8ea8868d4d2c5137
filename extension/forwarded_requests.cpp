#include "forwarded_requests.h"

#include <utility>

namespace kx {

ForwardedRequests::ForwardedRequests(PostRequest post) : post_(std::move(post)) {}

bool ForwardedRequests::Receive(const ProcessMessage&) {
  // Filled in with the forwarded request handling.
  return false;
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
