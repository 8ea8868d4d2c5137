/*
 * Turns a parsed JSON job into a receipt through the driver and answers the page in JSON. PosPrint
 * parses into a per-thread JobText. PrintLines then applies the printer settings, sets the line
 * width and blank lines, opens the printer, writes each line with its optional style, feeds, cuts
 * and ends the document; the answer depends on whether the spooler refused the job. A
 * DocumentGuard ends the document on every exit, including the bad_alloc that PosPrint turns into
 * an answer. GetPrintSet applies the same settings and reports the characters per line.
 */
#include "print_jobs.h"

#include <charconv>
#include <new>

#include "job_text.h"
#include "json.h"
#include "kx_pos_print.h"

namespace kx {
namespace {

constexpr std::int32_t kDefaultPaperWidth = 58;
// Blank lines fed before and after the text; the three at the end are fed before the cut.
constexpr std::int32_t kBeginLines = 0;
constexpr std::int32_t kEndLines = 3;

// Ends the document and closes the printer on every way out.
class DocumentGuard {
 public:
  explicit DocumentGuard(TKxPosPrint& driver) : driver_(driver) {}
  ~DocumentGuard() { driver_.PrinterEnd(); }
  DocumentGuard(const DocumentGuard&) = delete;
  DocumentGuard& operator=(const DocumentGuard&) = delete;

 private:
  TKxPosPrint& driver_;
};

void ApplyPrinterSettings(const TShellSettings& printer, TKxPosPrint& driver) {
  driver.SetPrinterName(printer.PrtName.Text());
  driver.SetPrinterType(printer.PrtTypeName.Text());
  driver.SetPaperWidth(PaperWidthOf(printer.PrtPager.Text()));
}

std::string PrintLines(const JobText& job, const TShellSettings& printer, TKxPosPrint& driver) {
  ApplyPrinterSettings(printer, driver);
  // The characters per line follow from the paper width and are set before PrinterInit opens the
  // document.
  driver.SetPaperRowByte(driver.GetRowByte(driver.PaperWidth()));
  driver.SetBeginLineNum(kBeginLines);
  driver.SetEndLineNum(kEndLines);

  DocumentGuard guard(driver);  // also when memory runs out part way
  if (!driver.PrinterInit()) {
    return std::string(driver.SpoolerFailed() ? kAnswerJobNotSubmitted : kAnswerCannotOpenPrinter);
  }
  driver.PrintWhiteLine(driver.BeginLineNum());
  std::string piece;
  for (const JobLine& line : job.Lines()) {
    std::string normal;
    // A styled line is wrapped between the DztInit bytes and the DztDefault bytes, both taken
    // after SetTitle1Style.
    if (line.has_style) {
      driver.SetTitle1Style(std::string(line.style));
      normal = driver.DztDefault();
      driver.WriteLine(driver.DztInit());
    }
    piece.assign(line.data);
    piece += '\n';
    driver.WriteLine(piece);
    if (line.has_style) driver.WriteLine(normal);
  }
  driver.PrintWhiteLine(driver.EndLineNum());
  driver.CutPaper();
  // The document is ended here explicitly so that SpoolerFailed below reflects the queue's
  // verdict; the guard ends it again on return.
  driver.PrinterEnd();  // the queue confirms (or refuses) the document here
  return std::string(driver.SpoolerFailed() ? kAnswerJobNotSubmitted : kAnswerPrinted);
}

TShellSettings ReadPrinterSettings() {
  TShellSettings settings;
  ReadSharedBlock(settings);  // on failure the record stays empty
  return settings;
}

}  // namespace

std::int32_t PaperWidthOf(std::string_view prt_pager) {
  std::string_view digits = prt_pager;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars accepts no '+', so "+80" gives 80, while "80mm" stops early and "" is empty, and
  // both of those give 58.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return kDefaultPaperWidth;
  return value;
}

std::string PosPrint(std::string_view prt_json, const TShellSettings& printer, TKxPosPrint& driver) {
  try {
    thread_local JobText job;  // keeps its memory between receipts
    if (!job.Parse(prt_json)) return std::string(kAnswerMalformedJob);
    return PrintLines(job, printer, driver);
  } catch (const std::bad_alloc&) {
    // Only memory can run out here; the guard has closed the printer.
    return std::string(kAnswerJobNotSubmitted);
  }
}

std::string PosPrint(std::string_view prt_json, const TShellSettings& printer) {
  return PosPrint(prt_json, printer, PosPrinter());
}

std::string GetPrintSet(const TShellSettings& printer, TKxPosPrint& driver) {
  ApplyPrinterSettings(printer, driver);
  const std::string row_byte = std::to_string(driver.GetRowByte(driver.PaperWidth()));
  driver.PrinterEnd();  // closes a document that a failed earlier call left open

  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  const auto member = [&writer](std::string_view name, const std::string& value) {
    writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  };
  writer.StartObject();
  member("PrtName", driver.PrinterName());
  member("PrtTypeName", driver.PrinterType());
  // PrtPaper echoes the settings text as given, not the parsed width, so "80mm" stays "80mm" while
  // tmpRowByte is worked out from 58.
  member("PrtPaper", printer.PrtPager.Text());
  member("tmpRowByte", row_byte);
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string GetPrintSet(const TShellSettings& printer) { return GetPrintSet(printer, PosPrinter()); }

std::string PosPrintFromSharedBlock(std::string_view prt_json) { return PosPrint(prt_json, ReadPrinterSettings()); }

std::string GetPrintSetFromSharedBlock() { return GetPrintSet(ReadPrinterSettings()); }

}  // namespace kx
