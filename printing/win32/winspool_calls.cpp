/*
 * Builds the table of real spooler and code page conversion functions once; Calls() starts as a
 * copy, so a test can replace entries and restore them from RealCalls().
 */
#include "winspool_calls.h"

namespace kx::winspool_sys {

const SpoolerCalls& RealCalls() {
  static const SpoolerCalls real{::OpenPrinterW,   ::StartDocPrinterW, ::StartPagePrinter,
                                 ::WritePrinter,   ::EndPagePrinter,   ::EndDocPrinter,
                                 ::AbortPrinter,   ::ClosePrinter,     ::EnumPrintersW,
                                 ::WideCharToMultiByte};
  return real;
}

SpoolerCalls& Calls() {
  static SpoolerCalls calls = RealCalls();
  return calls;
}

}  // namespace kx::winspool_sys
