/*
 * Lets tests see what the driver sends. Each connection appends a MemoryDocument to its spooler's
 * list and keeps only its index, so documents outlive connections. Every step checks the spooler's
 * fail_step_. A document leaves Open through EndDocument (Handed) or AbortDocument (Withdrawn),
 * and after that it accepts no writes. opened_ and closed_ count connections, so tests can check
 * that each one was released.
 */
#include "memory_spooler.h"

#include <algorithm>

namespace kx {

class MemoryConnection : public PrinterConnection {
 public:
  MemoryConnection(MemorySpooler& spooler, std::string printer) : spooler_(spooler), printer_(std::move(printer)) {}
  ~MemoryConnection() override { ++spooler_.closed_; }

  bool StartDocument(std::string_view name) override {
    if (Refuses(MemorySpooler::Step::StartDocument)) return false;
    MemoryDocument doc;
    doc.printer = printer_;
    doc.name = std::string(name);
    spooler_.documents_.push_back(std::move(doc));
    // An index rather than a pointer, because later push_backs may move the vector's elements.
    index_ = spooler_.documents_.size() - 1;
    return true;
  }
  bool StartPage() override {
    if (!Document() || Refuses(MemorySpooler::Step::StartPage)) return false;
    ++Document()->pages_started;
    return true;
  }
  bool Write(std::string_view bytes) override {
    MemoryDocument* doc = Document();
    if (!doc || doc->state != MemoryDocument::State::Open) return false;
    ++writes_;
    // writes_ counts attempts on this connection, including the refused one, so writes after the
    // nth succeed again.
    if (spooler_.fail_step_ == MemorySpooler::Step::Write && writes_ == spooler_.fail_nth_) return false;
    doc->bytes.append(bytes);
    if (spooler_.record_writes_) doc->writes.emplace_back(bytes);
    return true;
  }
  bool EndPage() override {
    if (!Document() || Refuses(MemorySpooler::Step::EndPage)) return false;
    ++Document()->pages_ended;
    return true;
  }
  bool EndDocument() override {
    MemoryDocument* doc = Document();
    if (!doc || doc->state != MemoryDocument::State::Open || Refuses(MemorySpooler::Step::EndDocument)) return false;
    doc->state = MemoryDocument::State::Handed;
    return true;
  }
  void AbortDocument() override {
    MemoryDocument* doc = Document();
    if (doc && doc->state == MemoryDocument::State::Open) doc->state = MemoryDocument::State::Withdrawn;
  }

 private:
  MemoryDocument* Document() { return index_ < spooler_.documents_.size() ? &spooler_.documents_[index_] : nullptr; }
  bool Refuses(MemorySpooler::Step step) const { return spooler_.fail_step_ == step; }

  MemorySpooler& spooler_;
  std::string printer_;
  // Out of range until StartDocument, so Document() returns null and every step except
  // StartDocument fails.
  std::size_t index_ = static_cast<std::size_t>(-1);
  int writes_ = 0;
};

std::unique_ptr<PrinterConnection> MemorySpooler::Open(const std::string& printer_name) {
  // An unknown name returns null without counting an open.
  if (std::find(printers_.begin(), printers_.end(), printer_name) == printers_.end()) return nullptr;
  ++opened_;
  return std::make_unique<MemoryConnection>(*this, printer_name);
}

}  // namespace kx
