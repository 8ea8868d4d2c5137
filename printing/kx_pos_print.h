#pragma once
// The receipt printer driver: turns receipt text into an ESC/POS byte stream
// and hands it to a printer queue as one raw document. It knows the
// large-character commands of each supported printer type and how many
// characters fit on a line for each paper width. It builds bytes only; the
// spooler it is given carries them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "spooler.h"

namespace kx {

// Font style names.
inline constexpr std::string_view kStyleNormal = "普通";
inline constexpr std::string_view kStyleDoubleHeight = "倍高";
inline constexpr std::string_view kStyleDoubleWidth = "倍宽";
inline constexpr std::string_view kStyleDoubleBoth = "倍高宽";

// Name of the raw document every receipt is printed as.
inline constexpr std::string_view kDocumentName = "pos print";

class TKxPosPrint {
 public:
  explicit TKxPosPrint(Spooler& spooler);
  virtual ~TKxPosPrint();
  TKxPosPrint(const TKxPosPrint&) = delete;
  TKxPosPrint& operator=(const TKxPosPrint&) = delete;

  // Properties: each setter only stores the value.
  const std::string& PrinterName() const { return FPrinterName; }
  void SetPrinterName(std::string value) { FPrinterName = std::move(value); }
  const std::string& Title1Style() const { return FTitle1Style; }
  void SetTitle1Style(std::string value) { FTitle1Style = std::move(value); }
  const std::string& PrinterType() const { return FPrinterType; }
  void SetPrinterType(std::string value) { FPrinterType = std::move(value); }
  std::int32_t PaperRowByte() const { return FPaperRowbyte; }
  void SetPaperRowByte(std::int32_t value) { FPaperRowbyte = value; }
  std::int32_t PaperWidth() const { return FPaperWidth; }
  void SetPaperWidth(std::int32_t value) { FPaperWidth = value; }
  std::int32_t BeginLineNum() const { return FBeginLineNum; }
  void SetBeginLineNum(std::int32_t value) { FBeginLineNum = value; }
  std::int32_t EndLineNum() const { return FEndLineNum; }
  void SetEndLineNum(std::int32_t value) { FEndLineNum = value; }

  // Characters per line in normal width: 58 mm gives 32, 76 mm gives 40,
  // any other width 46.
  std::int32_t GetRowByte(std::int32_t PaperWidth) const;
  // The command that selects Title1Style on this printer type; empty for a
  // printer type outside the list.
  std::string DztInit() const;
  // The command that returns this printer type to normal characters.
  std::string DztDefault() const;

  // Sends one piece of text or one command, converted to the printer's code
  // page, in one write. Nothing is sent while no document is open or after
  // the spooler has refused part of it.
  void WriteLine(std::string_view Str);
  // Opens the printer and starts a raw document, then sends FS & (Chinese
  // character mode). False when the printer cannot be opened, or when the
  // queue refuses the document; the printer is then closed again.
  bool PrinterInit();
  // Ends the document and closes the printer; a document the spooler
  // refused part of is withdrawn instead. Nothing when no printer is open.
  void PrinterEnd();
  // GS V 1: partial cut.
  void CutPaper();
  // `num` line feeds, each its own piece; nothing for num <= 0.
  void PrintWhiteLine(std::int32_t num);

  // Whether the spooler refused any step of the document begun by the last
  // PrinterInit (starting it, a write, or handing it to the queue).
  bool SpoolerFailed() const { return FSpoolerFailed; }
  bool PrinterOpen() const { return FPrinter != nullptr; }

 protected:
  std::unique_ptr<PrinterConnection> FPrinter;  // the open printer; none when null

 private:
  std::string FPrinterName;
  std::string FTitle1Style;
  std::string FPrinterType;
  std::int32_t FPaperRowbyte = 0;
  std::int32_t FPaperWidth = 0;
  std::int32_t FBeginLineNum = 0;
  std::int32_t FEndLineNum = 0;
  bool FSpoolerFailed = false;
  Spooler& FSpooler;
  std::string FBuffer;  // reused for every converted piece
};

// The process's one driver over the system spooler, created on first use and
// freed when the process ends.
TKxPosPrint& PosPrinter();

}  // namespace kx
