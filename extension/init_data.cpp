#include "init_data.h"

#include "origin_allowlist.h"

namespace kx {
namespace {

// Config.ini of the program folder: AppDir once the browser process has set
// it, else the executable's folder.
std::string ConfigFile() {
  return AppDir().empty() ? ExecutableDir() + std::string(kConfigFileName) : ConfigPath();
}

}  // namespace

ExtensionInitData MakeExtensionInitData(const TShellSettings& settings) {
  ExtensionInitData data;
  data.block_name = SharedBlockName();
  const std::string listed = ReadIniString(ConfigFile(), kAllowedOriginsSection, kAllowedOriginsKey, "");
  data.allowed_origins = AllowedOriginsFor(settings.PageIndex.Text(), listed);
  return data;
}

// One item a line: the block name first, then one allowed origin a line.
// Neither a block name nor a canonical origin holds a line break.
std::string SerializeInitData(const ExtensionInitData& data) {
  std::string text = data.block_name + "\n";
  for (const auto& origin : data.allowed_origins) text += origin + "\n";
  return text;
}

std::optional<ExtensionInitData> ParseInitData(std::string_view text) {
  ExtensionInitData data;
  bool first = true;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;
    const std::string line(text.substr(0, nl));
    text.remove_prefix(nl + 1);
    if (first) data.block_name = line;
    else if (!line.empty()) data.allowed_origins.push_back(line);
    first = false;
  }
  if (first) return std::nullopt;
  return data;
}

}  // namespace kx
