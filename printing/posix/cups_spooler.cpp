/*
 * Carries a receipt to a CUPS queue as one raw job. Open connects, checks that the named
 * destination exists and hands the connection to a CupsConnection, which then owns it.
 * StartDocument creates the job, Write streams its bytes, and EndDocument confirms it through the
 * response of the open request. AbortDocument cancels on a fresh connection, since the one in use
 * may be stuck mid-request. Every library call goes through the Calls() table, and the spooler's
 * timeout bounds both the connect and each later wait.
 */
#include "cups_spooler.h"

#include <sys/socket.h>

#include "printing_calls.h"

namespace kx {
namespace {

using printing_sys::Calls;

// Called by the CUPS library when the scheduler has been silent for the
// timeout: give up rather than keep the page waiting.
int GiveUp(http_t*, void*) { return 0; }

// The timeout is given twice: as milliseconds to bound the connect itself, and as seconds to
// httpSetTimeout for every later wait, so 20000 ms becomes 20.0 s.
http_t* Connect(std::chrono::milliseconds timeout) {
  http_t* http = Calls().httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                      static_cast<int>(timeout.count()), nullptr);
  if (http) Calls().httpSetTimeout(http, static_cast<double>(timeout.count()) / 1000.0, GiveUp, nullptr);
  return http;
}

// IPP success codes form the lowest range, so any status up to the last OK one counts as
// confirmed.
bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

class CupsConnection : public PrinterConnection {
 public:
  CupsConnection(http_t* http, std::string name, std::chrono::milliseconds timeout)
      : http_(http), name_(std::move(name)), timeout_(timeout) {}
  ~CupsConnection() override {
    if (http_) Calls().httpClose(http_);
  }

  bool StartDocument(std::string_view document_name) override {
    const std::string title(document_name);
    job_id_ = Calls().cupsCreateJob(http_, name_.c_str(), title.c_str(), 0, nullptr);
    // A job id of zero or below means no job was created; job_id_ is put back to 0 so that
    // AbortDocument finds nothing to cancel.
    if (job_id_ <= 0) {
      job_id_ = 0;
      return false;
    }
    // Last-document flag 1 makes the receipt the job's only document; CONTINUE means the request
    // stays open for Write.
    sending_ = Calls().cupsStartDocument(http_, name_.c_str(), job_id_, title.c_str(), CUPS_FORMAT_RAW, 1) ==
               HTTP_STATUS_CONTINUE;
    return sending_;
  }

  // CUPS documents have no pages.
  bool StartPage() override { return sending_; }
  bool EndPage() override { return sending_; }

  bool Write(std::string_view bytes) override {
    if (!sending_) return false;
    if (bytes.empty()) return true;
    return Calls().cupsWriteRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  bool EndDocument() override {
    if (!sending_) return false;
    sending_ = false;
    const std::string resource = "/printers/" + name_;
    ipp_t* response = Calls().cupsGetResponse(http_, resource.c_str());
    // finished_ stays true after success, so a later AbortDocument leaves the confirmed job alone.
    finished_ = response && Succeeded(ippGetStatusCode(response));
    if (response) Calls().ippDelete(response);
    return finished_;
  }

  void AbortDocument() override {
    if (job_id_ == 0 || finished_) return;
    // The connection may be stuck in the middle of sending the document;
    // cancel the job on a fresh one.
    Calls().httpClose(http_);
    http_ = nullptr;
    sending_ = false;
    if (http_t* fresh = Connect(timeout_)) {
      Calls().cupsCancelJob2(fresh, name_.c_str(), job_id_, 0);
      Calls().httpClose(fresh);
    }
    job_id_ = 0;
  }

 private:
  http_t* http_;
  std::string name_;
  std::chrono::milliseconds timeout_;
  int job_id_ = 0;
  bool sending_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<PrinterConnection> CupsSpooler::Open(const std::string& printer_name) {
  // An empty name would select the default destination.
  if (printer_name.empty()) return nullptr;
  // The destinations listed include instances as "queue/instance" (queue
  // names never hold a '/'); the job goes to the queue.
  const std::size_t slash = printer_name.find('/');
  // "Kitchen/wide" gives queue "Kitchen" and instance "wide"; "Kitchen" gives no instance, and
  // "/wide" gives an empty queue, which is refused below.
  const std::string queue = printer_name.substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : printer_name.substr(slash + 1);
  if (queue.empty()) return nullptr;
  http_t* http = Connect(timeout_);
  if (!http) return nullptr;
  cups_dest_t* dest =
      Calls().cupsGetNamedDest(http, queue.c_str(), slash == std::string::npos ? nullptr : instance.c_str());
  if (!dest) {
    Calls().httpClose(http);
    return nullptr;
  }
  // The destination is looked up only to prove it exists; the connection keeps the bare queue
  // name, which also forms its "/printers/" resource.
  Calls().cupsFreeDests(1, dest);
  return std::make_unique<CupsConnection>(http, queue, timeout_);
}

std::optional<std::vector<std::string>> CupsSpooler::ListPrinters() {
  http_t* http = Connect(timeout_);
  if (!http) return std::nullopt;
  cups_dest_t* dests = nullptr;
  const int count = Calls().cupsGetDests2(http, &dests);
  // Zero destinations counts as a failure only when the last request also failed for a reason
  // other than there being none.
  const bool failed = count == 0 && !Succeeded(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND;
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string name = dests[i].name;
    if (dests[i].instance) name += "/" + std::string(dests[i].instance);
    names.push_back(std::move(name));
  }
  Calls().cupsFreeDests(count, dests);
  Calls().httpClose(http);
  if (failed) return std::nullopt;
  return names;
}

Spooler& SystemSpooler() {
  static CupsSpooler spooler;
  return spooler;
}

}  // namespace kx
