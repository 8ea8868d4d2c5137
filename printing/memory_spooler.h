#pragma once
// A spooler that keeps documents in memory: the transport of the unit
// tests, the fuzzer and the throughput benchmark. It can be told to refuse
// any step, to show how the driver reports a spooler that fails.
#include <string>
#include <vector>

#include "spooler.h"

namespace kx {

struct MemoryDocument {
  enum class State { Open, Handed, Withdrawn };
  std::string printer;
  std::string name;
  std::string bytes;                // everything written, in order
  std::vector<std::string> writes;  // each write on its own (when recorded)
  int pages_started = 0;
  int pages_ended = 0;
  State state = State::Open;
};

class MemorySpooler : public Spooler {
 public:
  enum class Step { None, StartDocument, StartPage, Write, EndPage, EndDocument };

  explicit MemorySpooler(std::vector<std::string> printers = {"POS"}) : printers_(std::move(printers)) {}

  std::unique_ptr<PrinterConnection> Open(const std::string& printer_name) override;
  std::optional<std::vector<std::string>> ListPrinters() override { return printers_; }

  // Refuse `step` (for Write: the write numbered `nth`, counting from 1).
  void FailAt(Step step, int nth = 1) {
    fail_step_ = step;
    fail_nth_ = nth;
  }
  // Keep each write apart (default); the benchmark keeps only the bytes.
  void RecordWrites(bool record) { record_writes_ = record; }

  std::vector<MemoryDocument>& Documents() { return documents_; }
  int opened() const { return opened_; }
  int closed() const { return closed_; }

 private:
  friend class MemoryConnection;
  std::vector<std::string> printers_;
  std::vector<MemoryDocument> documents_;
  Step fail_step_ = Step::None;
  int fail_nth_ = 1;
  bool record_writes_ = true;
  int opened_ = 0;
  int closed_ = 0;
};

}  // namespace kx
