/*
 * Builds the named messages that carry camera and fingerprint requests to the browser process.
 * Texts are packed in the entry order ForwardedRequests::Receive reads: OpenCapture sends type
 * then callback, FPinit sends callback then version, FPreg and FPindentify send only the callback,
 * and FPend sends none. The sender's address is left empty for the sending side to fill.
 */
#include "forwarding.h"

namespace kx {
namespace {

ProcessMessage Message(std::string_view name, std::vector<std::string> entries) {
  ProcessMessage message;
  message.name = std::string(name);
  message.args = std::move(entries);
  return message;
}

}  // namespace

std::string FingerprintVersion(std::string_view fp_ver) {
  // Only "9" and "10" pass through unchanged; "11", "09" or an empty text all become "9".
  return (fp_ver == "9" || fp_ver == "10") ? std::string(fp_ver) : std::string("9");
}

ProcessMessage OpenCaptureMessage(const std::string& open_type, const std::string& callback_fun) {
  return Message(kMsgOpenCapture, {open_type, callback_fun});
}

ProcessMessage FPinitMessage(const std::string& fp_ver, const std::string& callback_fun) {
  return Message(kMsgFPinit, {callback_fun, FingerprintVersion(fp_ver)});
}

ProcessMessage FPregMessage(const std::string& callback_fun) { return Message(kMsgFPreg, {callback_fun}); }

ProcessMessage FPindentifyMessage(const std::string& callback_fun) {
  return Message(kMsgFPindentify, {callback_fun});
}

ProcessMessage FPendMessage() { return Message(kMsgFPend, {}); }

}  // namespace kx
