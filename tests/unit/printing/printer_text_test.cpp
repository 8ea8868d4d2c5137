// Text reaches the printer in code page 936 (GBK).
#include <gtest/gtest.h>

#include "printing/kx_pos_print.h"
#include "printing/memory_spooler.h"
#include "printing/print_jobs.h"
#include "printing/printer_text.h"
#include "printing_test_support.h"

namespace kx {
namespace {

using test::ToHex;

std::string Converted(std::string_view utf8) {
  std::string out = "<";
  EXPECT_TRUE(AppendPrinterText(utf8, out));
  return ToHex(out.substr(1));
}

// Windows converts through the ANSI code page, which is 936 only on a
// Chinese-language system.
bool CodePageIs936() { return Converted("中") == "D6 D0"; }

TEST(PrinterText, AsciiAndCommandsPassUnchanged) {
  EXPECT_EQ(Converted(std::string("\x1B\x21\x00 aZ~\n\x7F", 9)), "1B 21 00 20 61 5A 7E 0A 7F");
  EXPECT_EQ(Converted(""), "");
}

TEST(PrinterText, ChineseBecomesGbk) {
  if (!CodePageIs936()) GTEST_SKIP() << "the system code page is not 936";
  EXPECT_EQ(Converted("中文"), "D6 D0 CE C4");
  EXPECT_EQ(Converted("合计：￥12.50"), "BA CF BC C6 A3 BA A3 A4 31 32 2E 35 30");
  EXPECT_EQ(Converted("倍高宽"), "B1 B6 B8 DF BF ED");
}

TEST(PrinterText, CharactersGbkLacksAreSubstitutedNotDropped) {
  if (!CodePageIs936()) GTEST_SKIP() << "the system code page is not 936";
  EXPECT_EQ(Converted("aกb"), "61 3F 62");  // Thai
  EXPECT_EQ(Converted("한ก中"), "3F 3F D6 D0");  // Hangul, Thai
  // Beyond the 16-bit range the platforms differ: one substitute on POSIX,
  // one per UTF-16 unit on Windows. Never none.
  const std::string emoji = Converted("x😀y");
  EXPECT_TRUE(emoji == "78 3F 79" || emoji == "78 3F 3F 79") << emoji;
}

TEST(PrinterText, ChineseReceiptLine) {
  if (!CodePageIs936()) GTEST_SKIP() << "the system code page is not 936";
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  TShellSettings printer = test::Printer("POS", "北洋", "58");
  EXPECT_EQ(PosPrint(R"({"prtLines":[{"Data":"小计 1.50","OptionX2":"倍高"},{"Data":"xก"}]})", printer, driver),
            R"({"Status":true})");
  EXPECT_EQ(ToHex(spooler.Documents().at(0).bytes),
            "1C 26 1D 21 01 D0 A1 BC C6 20 31 2E 35 30 0A 1D 21 00 78 3F 0A 0A 0A 0A 1D 56 31");
}

}  // namespace
}  // namespace kx
