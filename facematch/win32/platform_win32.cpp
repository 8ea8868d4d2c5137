// Locale, clock, environment and MD5 (CNG) on Windows.
#include "facematch/platform.h"

#include <vector>

#include "system_calls.h"

namespace fm::platform {

// The returned count includes the terminating zero, so 1 or less, failure's 0 included, falls back
// to ".".
std::string UserDecimalSeparator() {
  char separator[8] = {};
  const int n = sys::Calls().GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                            static_cast<int>(sizeof separator));
  if (n <= 1) return ".";
  return std::string(separator);
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const auto& calls = sys::Calls();
  // Asking with no buffer gives the size needed including the terminator, or 0 when the variable
  // is unset.
  const DWORD needed = calls.GetEnvironmentVariableA(name, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<char> value(needed);
  const DWORD n = calls.GetEnvironmentVariableA(name, value.data(), needed);
  // The second call returns the length without the terminator; 0, or a size that no longer fits
  // because the value grew, gives nothing.
  if (n == 0 || n >= needed) return std::nullopt;
  return std::string(value.data(), n);
}

uint32_t LocalDateNumber() {
  SYSTEMTIME now{};
  sys::Calls().GetLocalTime(&now);
  // Packs the date as yyyymmdd: month 3 and day 9 become the last four digits 0309.
  return static_cast<uint32_t>(now.wYear * 10000 + now.wMonth * 100 + now.wDay);
}

bool Md5(const void* data, size_t size, uint8_t digest[16]) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(
          sys::Calls().BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0)))
    return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // Each step runs only if the one before succeeded; the hash handle is destroyed only if it was
  // created, and the provider is always closed once opened.
  bool done = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)) &&
              BCRYPT_SUCCESS(BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)),
                                            static_cast<ULONG>(size), 0)) &&
              BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, 16, 0));
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return done;
}

}  // namespace fm::platform
