#pragma once
// What the browser process hands every render process at start-up: the
// shared block's name and the origins whose documents get KXExt. Carried as
// one text so that no engine type appears here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings/shell_settings.h"

namespace kx {

struct ExtensionInitData {
  std::string block_name;
  std::vector<std::string> allowed_origins;
};

// Config.ini key listing further origins whose pages get KXExt, separated by
// blanks: SysSet/AllowedOrigins.
inline constexpr std::string_view kAllowedOriginsSection = "SysSet";
inline constexpr std::string_view kAllowedOriginsKey = "AllowedOrigins";

// Built by the browser process from its settings record (the home page) and
// Config.ini's AllowedOrigins in the program folder.
ExtensionInitData MakeExtensionInitData(const TShellSettings& settings);

std::string SerializeInitData(const ExtensionInitData& data);
// Nothing when the text is not one SerializeInitData wrote.
std::optional<ExtensionInitData> ParseInitData(std::string_view text);

}  // namespace kx
