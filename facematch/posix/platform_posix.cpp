// Locale, clock, environment and MD5 on Linux.
#include "facematch/platform.h"

#include "system_calls.h"

namespace fm::platform {

// The environment's numeric locale, read into a locale object of its own so
// that the host's global locale stays as it is.
std::string UserDecimalSeparator() {
  const auto& calls = sys::Calls();
  locale_t user = calls.newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!user) return ".";
  const char* radix = calls.nl_langinfo_l(RADIXCHAR, user);
  std::string separator = radix && *radix ? radix : ".";
  calls.freelocale(user);
  return separator;
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = sys::Calls().getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

uint32_t LocalDateNumber() {
  const auto& calls = sys::Calls();
  const time_t now = calls.time(nullptr);
  struct tm local {};
  if (!calls.localtime_r(&now, &local)) return 0;
  return static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 +
                               local.tm_mday);
}

bool Md5(const void* data, size_t size, uint8_t digest[16]) {
  GChecksum* checksum = sys::Calls().checksum_new(G_CHECKSUM_MD5);
  if (!checksum) return false;
  g_checksum_update(checksum, static_cast<const guchar*>(data), static_cast<gssize>(size));
  gsize length = 16;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  return length == 16;
}

}  // namespace fm::platform
