// The receipt printer driver over the in-memory spooler: line widths, the
// style commands of every printer type, and the document's life cycle.
#include <gtest/gtest.h>

#include "printing/kx_pos_print.h"
#include "printing/memory_spooler.h"
#include "printing_test_support.h"

namespace kx {
namespace {

using test::Hex;
using test::ToHex;

TEST(Driver, CharactersPerLineByPaperWidth) {
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  // Only 58 and 76 have their own counts. Every other value, 57, zero and negatives included, gets
  // 46, the same as 80.
  const std::pair<int, int> cases[] = {{58, 32}, {76, 40}, {80, 46}, {0, 46}, {57, 46}, {-58, 46}};
  for (auto [width, chars] : cases) EXPECT_EQ(driver.GetRowByte(width), chars) << width;
}

// One row of the style table. The bytes are written as hexadecimal text; Hex skips anything that
// is not a hex digit, so the spacing in the table does not matter.
struct StyleCase {
  const char* type;
  const char* style;
  const char* init;  // DztInit
  const char* normal;  // DztDefault
};

// Every printer type with every style, the bytes as printer manuals give them.
const StyleCase kStyleCases[] = {
    {"通用打印机", "倍高", "1B 21 10", "1B 21 00"},
    {"通用打印机", "倍宽", "1B 21 20", "1B 21 00"},
    {"通用打印机", "倍高宽", "1B 21 30", "1B 21 00"},
    {"通用打印机", "普通", "1B 21 00", "1B 21 00"},
    {"公达", "倍高宽", "1B 21 30", "1B 21 00"},
    {"研科", "倍宽", "1B 21 20", "1B 21 00"},
    {"爱普生TM210\\220", "倍高", "1C 21 08", "1C 21 00"},
    {"爱普生TM210\\220", "倍宽", "1C 21 04", "1C 21 00"},
    {"爱普生TM210\\220", "倍高宽", "1C 21 0C", "1C 21 00"},
    {"佳博GP-76XX", "倍高宽", "1C 21 0C", "1C 21 00"},
    {"佳博GP-76XX", "倍高", "1C 21 08", "1C 21 00"},
    {"北洋", "倍高", "1D 21 01", "1D 21 00"},
    {"北洋", "倍宽", "1D 21 10", "1D 21 00"},
    {"北洋", "倍高宽", "1D 21 11", "1D 21 00"},
    {"北洋", "普通", "1D 21 00", "1D 21 00"},
    {"佳博GP-80XXX", "倍高", "1D 21 01", "1D 21 00"},
    {"芯烨", "倍高宽", "1D 21 11", "1D 21 00"},
    {"思普瑞特SP-POS76II", "倍高", "1C 21 10", "1C 21 00"},
    {"思普瑞特SP-POS76II", "倍宽", "1C 21 20", "1C 21 00"},
    {"思普瑞特SP-POS76II", "倍高宽", "1C 21 30", "1C 21 00"},
    // Any other style name takes the normal column, even a near miss.
    {"北洋", "", "1D 21 00", "1D 21 00"},
    {"北洋", "倍高 ", "1D 21 00", "1D 21 00"},
    {"通用打印机", "bold", "1B 21 00", "1B 21 00"},
    // Printer types outside the list, letter case and spacing included.
    {"", "倍高", "", ""},
    {"Epson", "倍高宽", "", ""},
    {"佳博gp-76xx", "倍高", "", ""},
    {"爱普生TM210/220", "倍高", "", ""},
};

TEST(Driver, StyleCommandsOfEveryPrinterType) {
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  // One driver serves every row, so each row also shows that a new type and style replace the
  // previous ones.
  for (const auto& c : kStyleCases) {
    driver.SetPrinterType(c.type);
    driver.SetTitle1Style(c.style);
    EXPECT_EQ(ToHex(driver.DztInit()), ToHex(Hex(c.init))) << c.type << " / " << c.style;
    EXPECT_EQ(ToHex(driver.DztDefault()), ToHex(Hex(c.normal))) << c.type;
  }
}

TEST(Driver, SettersOnlyStore) {
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  // PaperRowByte starts at zero and SetPaperWidth does not update it. The print path fills it, as
  // SettingsReachTheDriver in the PosPrint tests shows.
  EXPECT_EQ(driver.PaperRowByte(), 0);
  driver.SetPaperWidth(76);
  EXPECT_EQ(driver.PaperWidth(), 76);
  EXPECT_EQ(driver.PaperRowByte(), 0);  // not recomputed
}

// Traces one document. PrinterInit opens the printer and writes the two opening bytes. Blank-line
// counts of zero and below write nothing. WriteLine passes "A\n" as one write, PrintWhiteLine(2)
// writes two separate "\n", and CutPaper writes the last three bytes.
TEST(Driver, DocumentOfOneReceipt) {
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  driver.SetPrinterName("POS");
  ASSERT_TRUE(driver.PrinterInit());
  driver.PrintWhiteLine(0);
  driver.PrintWhiteLine(-1);
  driver.WriteLine("A\n");
  driver.PrintWhiteLine(2);
  driver.CutPaper();
  driver.PrinterEnd();
  // The second PrinterEnd finds no open document, so opened and closed both stay at 1.
  driver.PrinterEnd();  // a second end closes nothing more

  ASSERT_EQ(spooler.Documents().size(), 1u);
  const MemoryDocument& doc = spooler.Documents()[0];
  EXPECT_EQ(doc.printer, "POS");
  EXPECT_EQ(doc.name, "pos print");
  // A finished document ends Handed, not Withdrawn as in the failure tests below.
  EXPECT_EQ(doc.state, MemoryDocument::State::Handed);
  EXPECT_EQ(doc.pages_started, 1);
  EXPECT_EQ(doc.pages_ended, 1);
  EXPECT_EQ(ToHex(doc.bytes), "1C 26 41 0A 0A 0A 1D 56 31");
  // One write per piece: line feeds each on their own.
  const std::vector<std::string> writes{Hex("1C 26"), "A\n", "\n", "\n", Hex("1D 56 31")};
  EXPECT_EQ(doc.writes, writes);
  EXPECT_EQ(spooler.opened(), 1);
  EXPECT_EQ(spooler.closed(), 1);
}

TEST(Driver, PrinterThatDoesNotExistOpensNothing) {
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  // An unknown name and an empty name both fail to open without counting as a spooler failure. The
  // writes and ends that follow are dropped, and no document is created.
  for (const char* name : {"NOPE", ""}) {
    driver.SetPrinterName(name);
    EXPECT_FALSE(driver.PrinterInit());
    EXPECT_FALSE(driver.SpoolerFailed());
    driver.WriteLine("lost");
    driver.PrinterEnd();
  }
  EXPECT_EQ(spooler.opened(), 0);
  EXPECT_TRUE(spooler.Documents().empty());
}

TEST(Driver, RefusedDocumentClosesThePrinterAgain) {
  // A failure while starting the document or its page makes PrinterInit return false and mark a
  // spooler failure. The printer it had opened is still closed, and any document already begun is
  // withdrawn.
  for (auto step : {MemorySpooler::Step::StartDocument, MemorySpooler::Step::StartPage}) {
    MemorySpooler spooler;
    spooler.FailAt(step);
    TKxPosPrint driver(spooler);
    driver.SetPrinterName("POS");
    EXPECT_FALSE(driver.PrinterInit());
    EXPECT_TRUE(driver.SpoolerFailed());
    EXPECT_FALSE(driver.PrinterOpen());
    EXPECT_EQ(spooler.closed(), 1);
    for (const auto& doc : spooler.Documents()) EXPECT_EQ(doc.state, MemoryDocument::State::Withdrawn);
  }
}

TEST(Driver, FailedWriteWithdrawsTheDocument) {
  MemorySpooler spooler;
  // The second write is refused. The first write is the opening sequence, so only those two bytes
  // reach the document.
  spooler.FailAt(MemorySpooler::Step::Write, 2);
  TKxPosPrint driver(spooler);
  driver.SetPrinterName("POS");
  ASSERT_TRUE(driver.PrinterInit());
  driver.WriteLine("first\n");  // refused
  // After one refused write, the driver stops writing for the rest of the document.
  driver.WriteLine("second\n");  // not even tried
  driver.PrinterEnd();
  EXPECT_TRUE(driver.SpoolerFailed());
  ASSERT_EQ(spooler.Documents().size(), 1u);
  EXPECT_EQ(spooler.Documents()[0].state, MemoryDocument::State::Withdrawn);
  EXPECT_EQ(ToHex(spooler.Documents()[0].bytes), "1C 26");
  EXPECT_EQ(spooler.closed(), 1);
  // The next receipt starts clean.
  spooler.FailAt(MemorySpooler::Step::None);
  ASSERT_TRUE(driver.PrinterInit());
  driver.PrinterEnd();
  EXPECT_FALSE(driver.SpoolerFailed());
}

TEST(Driver, UnconfirmedDocumentIsAFailure) {
  // Even when every write succeeded, a failure to end the page or the document counts as a
  // failure, and the document is withdrawn.
  for (auto step : {MemorySpooler::Step::EndPage, MemorySpooler::Step::EndDocument}) {
    MemorySpooler spooler;
    spooler.FailAt(step);
    TKxPosPrint driver(spooler);
    driver.SetPrinterName("POS");
    ASSERT_TRUE(driver.PrinterInit());
    driver.PrinterEnd();
    EXPECT_TRUE(driver.SpoolerFailed());
    EXPECT_EQ(spooler.Documents()[0].state, MemoryDocument::State::Withdrawn);
    EXPECT_EQ(spooler.closed(), 1);
  }
}

// The destructor closes a printer that was left open.
TEST(Driver, DestroyingTheDriverClosesAnOpenPrinter) {
  MemorySpooler spooler;
  {
    TKxPosPrint driver(spooler);
    driver.SetPrinterName("POS");
    ASSERT_TRUE(driver.PrinterInit());
  }
  EXPECT_EQ(spooler.closed(), 1);
}

}  // namespace
}  // namespace kx
