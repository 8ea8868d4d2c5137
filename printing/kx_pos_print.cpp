/*
 * Builds ESC/POS commands for the receipt driver and carries one document at a time through a
 * spooler connection. PrinterInit opens the named printer, starts a document and page, and sends
 * Chinese mode. WriteLine converts and writes each piece. PrinterEnd ends the page and document,
 * or withdraws the document once FSpoolerFailed is set. That shared flag stops all further writes
 * after the first refusal. Style commands come from a table keyed by printer type, with the column
 * chosen by style name.
 */
#include "kx_pos_print.h"

#include <array>

#include "printer_text.h"

namespace kx {
namespace {

// Large-character commands of one command family, by style: double height,
// double width, double height and width, normal.
struct StyleCommands {
  // Indexed by StyleColumn's result: 0 to 2 for the large styles, 3 for normal.
  std::array<std::string_view, 4> commands;
};

// ESC ! n (select print mode).
constexpr StyleCommands kEscBang{{"\x1B\x21\x10", "\x1B\x21\x20", "\x1B\x21\x30", std::string_view("\x1B\x21\x00", 3)}};
// FS ! n (print mode for Chinese characters), Epson bit values.
constexpr StyleCommands kFsBangEpson{{"\x1C\x21\x08", "\x1C\x21\x04", "\x1C\x21\x0C", std::string_view("\x1C\x21\x00", 3)}};
// GS ! n (select character size).
constexpr StyleCommands kGsBang{{"\x1D\x21\x01", "\x1D\x21\x10", "\x1D\x21\x11", std::string_view("\x1D\x21\x00", 3)}};
// FS ! n with the bit values of ESC ! n.
constexpr StyleCommands kFsBangSprt{{"\x1C\x21\x10", "\x1C\x21\x20", "\x1C\x21\x30", std::string_view("\x1C\x21\x00", 3)}};

struct PrinterTypeRow {
  std::string_view name;
  const StyleCommands* family;
};

constexpr std::array<PrinterTypeRow, 9> kPrinterTypes{{
    {"通用打印机", &kEscBang},
    {"公达", &kEscBang},
    {"研科", &kEscBang},
    {"爱普生TM210\\220", &kFsBangEpson},
    {"佳博GP-76XX", &kFsBangEpson},
    {"北洋", &kGsBang},
    {"佳博GP-80XXX", &kGsBang},
    {"芯烨", &kGsBang},
    {"思普瑞特SP-POS76II", &kFsBangSprt},
}};

// The comparison is exact and case-sensitive. A type name that differs in case or spacing finds no
// family, and DztInit and DztDefault then return empty strings.
const StyleCommands* FamilyOf(std::string_view printer_type) {
  for (const auto& row : kPrinterTypes) {
    if (row.name == printer_type) return row.family;
  }
  return nullptr;
}

constexpr std::size_t kNormalColumn = 3;

// kStyleNormal, an empty style and any unknown style all map to the normal column.
std::size_t StyleColumn(std::string_view style) {
  if (style == kStyleDoubleHeight) return 0;
  if (style == kStyleDoubleWidth) return 1;
  if (style == kStyleDoubleBoth) return 2;
  return kNormalColumn;
}

constexpr std::string_view kChineseMode = "\x1C\x26";  // FS &
constexpr std::string_view kPartialCut = "\x1D\x56\x31";  // GS V 1
constexpr std::string_view kLineFeed = "\n";

}  // namespace

TKxPosPrint::TKxPosPrint(Spooler& spooler) : FSpooler(spooler) {}

TKxPosPrint::~TKxPosPrint() { PrinterEnd(); }

std::int32_t TKxPosPrint::GetRowByte(std::int32_t PaperWidth) const {
  if (PaperWidth == 58) return 32;
  if (PaperWidth == 76) return 40;
  return 46;
}

std::string TKxPosPrint::DztInit() const {
  const StyleCommands* family = FamilyOf(FPrinterType);
  return family ? std::string(family->commands[StyleColumn(FTitle1Style)]) : std::string();
}

std::string TKxPosPrint::DztDefault() const {
  const StyleCommands* family = FamilyOf(FPrinterType);
  return family ? std::string(family->commands[kNormalColumn]) : std::string();
}

void TKxPosPrint::WriteLine(std::string_view Str) {
  if (!FPrinter || FSpoolerFailed) return;
  FBuffer.clear();
  // Once a conversion or write fails, the flag stays set until the next PrinterInit, so no piece
  // is sent after a gap in the document.
  if (!AppendPrinterText(Str, FBuffer) || !FPrinter->Write(FBuffer)) FSpoolerFailed = true;
}

bool TKxPosPrint::PrinterInit() {
  PrinterEnd();  // never leak a printer an earlier caller left open
  FSpoolerFailed = false;
  FPrinter = FSpooler.Open(FPrinterName);
  if (!FPrinter) return false;
  // When the start is refused, the document is withdrawn and FPrinter is left null, so later
  // WriteLine and PrinterEnd calls do nothing.
  if (!FPrinter->StartDocument(kDocumentName) || !FPrinter->StartPage()) {
    FSpoolerFailed = true;
    FPrinter->AbortDocument();
    FPrinter.reset();
    return false;
  }
  // This goes through WriteLine, so a refused write here shows only in SpoolerFailed; PrinterInit
  // still returns true.
  WriteLine(kChineseMode);
  return true;
}

void TKxPosPrint::PrinterEnd() {
  if (!FPrinter) return;
  if (!FSpoolerFailed) {
    // EndDocument is tried only after EndPage succeeds.
    const bool page_ended = FPrinter->EndPage();
    if (!page_ended || !FPrinter->EndDocument()) FSpoolerFailed = true;
  }
  // This also withdraws the document when EndPage or EndDocument has just failed.
  if (FSpoolerFailed) FPrinter->AbortDocument();
  FPrinter.reset();
}

void TKxPosPrint::CutPaper() { WriteLine(kPartialCut); }

void TKxPosPrint::PrintWhiteLine(std::int32_t num) {
  for (std::int32_t i = 0; i < num; ++i) WriteLine(kLineFeed);
}

TKxPosPrint& PosPrinter() {
  // A function-local static, built on the first call and destroyed at exit. Its destructor runs
  // PrinterEnd on any document still open.
  static TKxPosPrint driver(SystemSpooler());
  return driver;
}

}  // namespace kx
