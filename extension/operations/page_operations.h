#pragma once
// What each KXExt function does once the bridge has checked its receiver and
// its arguments: plain texts in, an optional text out. No engine type here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extension/forwarded_requests.h"
#include "function_table.h"

namespace kx {

inline constexpr std::string_view kTestGreeting = "Hello from KXExt:";

// Hands a forwarded request to the browser process; gives up silently when
// the page can no longer send.
using SendToBrowser = std::function<void(const ProcessMessage&)>;

// Runs one operation. `args` holds exactly the operation's parameter count
// of texts. Nothing means the script gets undefined.
std::optional<std::string> RunOperation(Operation operation, const std::vector<std::string>& args,
                                        const SendToBrowser& send);

// The program folder from the shared settings block, ending in "/"; empty
// when the block cannot be read (no browser process).
std::string GetAppPath();

}  // namespace kx
