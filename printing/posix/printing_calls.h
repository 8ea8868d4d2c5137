#pragma once
// The library calls of the printing transport and text conversion on POSIX,
// reached through one table so that a test can make any of them fail.
#include <cups/cups.h>
#include <iconv.h>

namespace kx::printing_sys {

struct PrintingCalls {
  iconv_t (*iconv_open)(const char* to, const char* from);
  size_t (*iconv)(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left);
  int (*iconv_close)(iconv_t cd);

  http_t* (*httpConnect2)(const char* host, int port, http_addrlist_t* addrlist, int family,
                          http_encryption_t encryption, int blocking, int msec, int* cancel);
  void (*httpSetTimeout)(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data);
  void (*httpClose)(http_t* http);
  cups_dest_t* (*cupsGetNamedDest)(http_t* http, const char* name, const char* instance);
  void (*cupsFreeDests)(int num_dests, cups_dest_t* dests);
  int (*cupsGetDests2)(http_t* http, cups_dest_t** dests);
  int (*cupsCreateJob)(http_t* http, const char* name, const char* title, int num_options,
                       cups_option_t* options);
  http_status_t (*cupsStartDocument)(http_t* http, const char* name, int job_id, const char* docname,
                                     const char* format, int last_document);
  http_status_t (*cupsWriteRequestData)(http_t* http, const char* buffer, size_t length);
  // Finishing a document is cupsGetResponse on the open request: the
  // response itself tells whether the scheduler confirmed the document
  // (cupsFinishDocument would answer a stale status after a timeout).
  ipp_t* (*cupsGetResponse)(http_t* http, const char* resource);
  void (*ippDelete)(ipp_t* ipp);
  ipp_status_t (*cupsCancelJob2)(http_t* http, const char* name, int job_id, int purge);
};

PrintingCalls& Calls();           // the table in use
const PrintingCalls& RealCalls();  // the libraries' own

}  // namespace kx::printing_sys
