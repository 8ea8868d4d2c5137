#pragma once
// The system and library calls of FaceMatch on Linux, reached through one
// table so that a test can fake the clock or make a call fail.
#include <glib.h>
#include <locale.h>
#include <langinfo.h>
#include <time.h>

namespace fm::sys {

struct FaceMatchCalls {
  time_t (*time)(time_t* out);
  struct tm* (*localtime_r)(const time_t* when, struct tm* out);
  locale_t (*newlocale)(int mask, const char* name, locale_t base);
  char* (*nl_langinfo_l)(nl_item item, locale_t locale);
  void (*freelocale)(locale_t locale);
  char* (*getenv)(const char* name);
  GChecksum* (*checksum_new)(GChecksumType type);
};

FaceMatchCalls& Calls();           // the table in use
const FaceMatchCalls& RealCalls();  // the system's own

}  // namespace fm::sys
