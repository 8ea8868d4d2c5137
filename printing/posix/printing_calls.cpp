/*
 * Builds the table of real iconv and CUPS entry points once; Calls() starts as a copy of it, so a
 * test can overwrite single entries and later restore them from RealCalls().
 */
#include "printing_calls.h"

namespace kx::printing_sys {

const PrintingCalls& RealCalls() {
  static const PrintingCalls real{::iconv_open,        ::iconv,          ::iconv_close,
                                  ::httpConnect2,      ::httpSetTimeout, ::httpClose,
                                  ::cupsGetNamedDest,  ::cupsFreeDests,  ::cupsGetDests2,
                                  ::cupsCreateJob,     ::cupsStartDocument, ::cupsWriteRequestData,
                                  ::cupsGetResponse,   ::ippDelete,      ::cupsCancelJob2};
  return real;
}

PrintingCalls& Calls() {
  static PrintingCalls calls = RealCalls();
  return calls;
}

}  // namespace kx::printing_sys
