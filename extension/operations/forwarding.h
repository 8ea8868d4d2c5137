#pragma once
// The page side of forwarded requests: each forwarding function packs its
// texts into one named message for the browser process.
#include <string>
#include <string_view>

#include "extension/forwarded_requests.h"

namespace kx {

// FPinit's version: "9" or "10" exactly, anything else becomes "9".
std::string FingerprintVersion(std::string_view fp_ver);

ProcessMessage OpenCaptureMessage(const std::string& open_type, const std::string& callback_fun);
// The callback name goes first, the version second.
ProcessMessage FPinitMessage(const std::string& fp_ver, const std::string& callback_fun);
ProcessMessage FPregMessage(const std::string& callback_fun);
ProcessMessage FPindentifyMessage(const std::string& callback_fun);
ProcessMessage FPendMessage();

}  // namespace kx
