// PosPrint and GetPrintSet over the in-memory spooler: answers, the bytes of
// a receipt, and hostile job texts.
#include <gtest/gtest.h>

#include <string>

#include "printing/kx_pos_print.h"
#include "printing/memory_spooler.h"
#include "printing/print_jobs.h"
#include "printing_test_support.h"

namespace kx {
namespace {

using test::Hex;
using test::Printer;
using test::ToHex;

// The spooler and the driver bound to it are shared by all calls in one test. Print always names
// printer "POS" with paper "58".
class PosPrintJob : public ::testing::Test {
 protected:
  // Prints on printer "POS" of the given type; returns the answer.
  std::string Print(std::string_view job, std::string_view type = "通用打印机") {
    return PosPrint(job, Printer("POS", type, "58"), driver_);
  }
  // Expects exactly one document. When there is none it returns an empty string, so the comparison
  // fails instead of reading past the end.
  std::string Bytes() {
    EXPECT_EQ(spooler_.Documents().size(), 1u);
    return spooler_.Documents().empty() ? std::string() : ToHex(spooler_.Documents().back().bytes);
  }

  MemorySpooler spooler_;
  TKxPosPrint driver_{spooler_};
};

TEST_F(PosPrintJob, TheReceiptOfTheExample) {
  EXPECT_EQ(Print(R"({"prtLines":[{"Data":"abc"},{"Data":"TOTAL","OptionX2":"倍高宽"}]})"), R"({"Status":true})");
  // Traced: the opening bytes, then "abc" and its feed, then the style's first command before
  // "TOTAL" and the normal command after it, then three closing feeds and the cut.
  EXPECT_EQ(Bytes(), "1C 26 61 62 63 0A 1B 21 30 54 4F 54 41 4C 0A 1B 21 00 0A 0A 0A 1D 56 31");
  const MemoryDocument& doc = spooler_.Documents()[0];
  EXPECT_EQ(doc.state, MemoryDocument::State::Handed);
  EXPECT_EQ(doc.name, "pos print");
  // The line and its feed are one piece; the style commands pieces of their own.
  ASSERT_EQ(doc.writes.size(), 9u);
  EXPECT_EQ(doc.writes[1], "abc\n");
  EXPECT_EQ(doc.writes[3], "TOTAL\n");
  EXPECT_EQ(spooler_.closed(), 1);
}

TEST_F(PosPrintJob, EmptyReceipt) {
  EXPECT_EQ(Print(R"({"prtLines":[]})"), R"({"Status":true})");
  // With no lines, only the opening, the three feeds and the cut remain.
  EXPECT_EQ(Bytes(), "1C 26 0A 0A 0A 1D 56 31");
}

TEST_F(PosPrintJob, StyleCommandsSurroundTheLine) {
  struct Case {
    const char* type;
    const char* style;
    const char* bytes;
  } cases[] = {
      {"北洋", "倍高", "1C 26 41 0A 1D 21 01 42 0A 1D 21 00 0A 0A 0A 1D 56 31"},
      {"佳博GP-76XX", "倍高", "1C 26 41 0A 1C 21 08 42 0A 1C 21 00 0A 0A 0A 1D 56 31"},
      {"北洋", "普通", "1C 26 41 0A 1D 21 00 42 0A 1D 21 00 0A 0A 0A 1D 56 31"},
      {"思普瑞特SP-POS76II", "倍宽", "1C 26 41 0A 1C 21 20 42 0A 1C 21 00 0A 0A 0A 1D 56 31"},
      // Unknown printer type: the line prints in normal characters.
      {"", "倍高", "1C 26 41 0A 42 0A 0A 0A 0A 1D 56 31"},
  };
  for (const auto& c : cases) {
    // Documents are cleared between cases, so Bytes sees only the current case's document.
    spooler_.Documents().clear();
    // Line A has no OptionX2 and prints without style commands; line B carries the case's style.
    const std::string job = std::string(R"({"prtLines":[{"Data":"A"},{"Data":"B","OptionX2":")") + c.style + R"("}]})";
    EXPECT_EQ(Print(job, c.type), R"({"Status":true})");
    EXPECT_EQ(Bytes(), c.bytes) << c.type << " / " << c.style;
  }
}

// Shows how each prtLines entry becomes a line. Scalars print as written in the JSON text.
// Containers and a missing Data give an empty line, and non-object entries are skipped. The first
// of two duplicate members wins, and names are case-sensitive. Control characters pass through,
// and any OptionX2 member, even a number, brings the normal commands around the line.
TEST_F(PosPrintJob, LineValuesAndMembers) {
  struct Case {
    const char* lines;  // the "prtLines" array
    const char* bytes;  // between FS & and the closing feeds
  } cases[] = {
      {R"([{"Data":1.50}])", "31 2E 35 30 0A"},           // a number as written
      {R"([{"Data":-0e+10}])", "2D 30 65 2B 31 30 0A"},
      {R"([{"Data":true},{"Data":false},{"Data":null}])", "74 72 75 65 0A 66 61 6C 73 65 0A 6E 75 6C 6C 0A"},
      {R"([{"Data":{"x":1}},{"Data":[1]}])", "0A 0A"},     // containers print empty lines
      {R"([{"Other":"x"}])", "0A"},                        // no "Data": an empty line
      {R"(["text",7,null,[{"Data":"x"}],{"Data":"ok"}])", "6F 6B 0A"},  // non-objects skipped
      {R"([{"Data":"first","Data":"second"}])", "66 69 72 73 74 0A"},   // first of two wins
      {R"([{"data":"x","DATA":"y","Data":"z"}])", "7A 0A"},            // exact letter case
      {R"([{"Data":"a\nb\u001b!\u0000c"}])", "61 0A 62 1B 21 00 63 0A"},  // sent unchanged
      {R"([{"Data":"x","OptionX2":7}])", "1B 21 00 78 0A 1B 21 00"},     // odd style: normal
      {R"([{"Data":"x","OptionX2":"倍高","OptionX2":"倍宽"}])", "1B 21 10 78 0A 1B 21 00"},
  };
  for (const auto& c : cases) {
    spooler_.Documents().clear();
    // The extra top-level member "x" shows that other members are ignored.
    EXPECT_EQ(Print(std::string(R"({"x":1,"prtLines":)") + c.lines + "}"), R"({"Status":true})") << c.lines;
    EXPECT_EQ(Bytes(), "1C 26 " + std::string(c.bytes) + " 0A 0A 0A 1D 56 31") << c.lines;
  }
}

TEST_F(PosPrintJob, FirstPrtLinesMemberCounts) {
  // The first prtLines member is used, and the later duplicate that is not an array does not make
  // the job malformed.
  EXPECT_EQ(Print(R"({"prtLines":[{"Data":"a"}],"prtLines":5})"), R"({"Status":true})");
  EXPECT_EQ(Bytes(), "1C 26 61 0A 0A 0A 0A 1D 56 31");
}

// For example, Nested(4) gives {"prtLines":[[[]]]}: the object, the prtLines array, and two arrays
// inside it.
std::string Nested(int depth) {
  // depth levels in all: the object, "prtLines", and depth - 2 arrays inside.
  std::string inner;
  for (int i = 2; i < depth; ++i) inner += "[";
  for (int i = 2; i < depth; ++i) inner += "]";
  return R"({"prtLines":[)" + inner + "]}";
}

// Each job here gets the same malformed-input answer. The cases are: a wrong top-level shape, a
// misspelled or missing prtLines, trailing text or a trailing comma, broken surrogates or UTF-8,
// an embedded NUL, a 10 MB job, nesting of 65 levels, and long runs of unclosed brackets.
TEST_F(PosPrintJob, MalformedJobsNeverReachThePrinter) {
  const std::string malformed[] = {
      "",
      "   ",
      "[]",
      R"([{"prtLines":[]}])",
      "{}",
      R"({"PrtLines":[]})",
      R"({"prtLines":[]} x)",
      R"({"prtLines":[],})",
      R"({"prtLines":[{"Data":"a"}])",
      "{'prtLines':[]}",
      "\"prtLines\"",
      "null",
      R"({"prtLines":{}})",             // not an array
      R"({"prtLines":"abc"})",
      R"({"prtLines":null})",
      R"({"prtLines":[{"Data":"\ud800"}]})",  // lone surrogate
      R"({"prtLines":[{"Data":"a\udc00"}]})",  // lone second half
      R"({"prtLines":[{"Data\udfff":"a"}]})",
      "{\"prtLines\":[{\"Data\":\"\xC3\x28\"}]}",  // invalid UTF-8
      "{\"prtLines\":[{\"Data\":\"\xED\xA0\x80\"}]}",  // encoded surrogate
      "{\"prtLines\":[{\"Data\":\"\xFF\"}]}",
      std::string("{\"prtLines\":[]}\0{", 17),  // a NUL byte
      std::string(R"({"prtLines":[{"Data":")") + std::string(10 * 1024 * 1024, 'x') + "\"}]}",  // 10 MB
      Nested(65),
      Nested(100000),
      std::string(200000, '['),
      std::string(200000, '{'),
  };
  for (const auto& job : malformed) {
    EXPECT_EQ(Print(job), R"({"Status":false,"errMsg":"传入打印字符串有误"})") << job.substr(0, 60);
  }
  // The printer is not even opened: every job is rejected before the driver is used.
  EXPECT_EQ(spooler_.opened(), 0);
  EXPECT_TRUE(spooler_.Documents().empty());
}

TEST_F(PosPrintJob, EscapedPairsAndCharactersNearTheSurrogatesPrint) {
  // 한 (U+D55C) lies just below the surrogates; the pair is one emoji. GBK
  // has neither: each becomes a substitute (Windows gives one for each half
  // of the pair).
  EXPECT_EQ(Print(R"({"prtLines":[{"Data":"\ud55c\ud83d\ude00"}]})"), R"({"Status":true})");
#ifdef _WIN32
  EXPECT_EQ(Bytes(), "1C 26 3F 3F 3F 0A 0A 0A 0A 1D 56 31");
#else
  EXPECT_EQ(Bytes(), "1C 26 3F 3F 0A 0A 0A 0A 1D 56 31");
#endif
}

TEST_F(PosPrintJob, NestingUpToTheLimitIsAccepted) {
  // 64 levels is one below the rejected Nested(65) and is accepted. A 512 KiB string is also
  // accepted, unlike the 10 MB one.
  EXPECT_EQ(Print(Nested(64)), R"({"Status":true})");
  EXPECT_EQ(Print(std::string(R"({"prtLines":[{"Data":")") + std::string(512 * 1024, 'x') + "\"}]}"),
            R"({"Status":true})");
}

TEST_F(PosPrintJob, PrinterThatCannotBeOpened) {
  const std::string job = R"({"prtLines":[{"Data":"a"}]})";
  // Both an unknown name and an empty name give the cannot-open answer, and neither creates a
  // document.
  for (const char* name : {"NOPE", ""}) {
    EXPECT_EQ(PosPrint(job, Printer(name, "北洋", "80"), driver_), R"({"Status":false,"errMsg":"不能启动打印机"})");
  }
  EXPECT_TRUE(spooler_.Documents().empty());
}

TEST_F(PosPrintJob, SpoolerFailuresAreReportedAndTheDocumentWithdrawn) {
  using Step = MemorySpooler::Step;
  // For this one-line job the writes are: opening, "a\n", three feeds, and the cut. So the sixth
  // write is the cut.
  const std::pair<Step, int> failures[] = {{Step::StartDocument, 1}, {Step::StartPage, 1}, {Step::Write, 1},
                                           {Step::Write, 3},         {Step::Write, 6},     {Step::EndPage, 1},
                                           {Step::EndDocument, 1}};
  // Whichever step fails, the answer is the submission failure, any document begun ends withdrawn,
  // and the printer is opened once and closed once.
  for (auto [step, nth] : failures) {
    MemorySpooler spooler;
    spooler.FailAt(step, nth);
    TKxPosPrint driver(spooler);
    EXPECT_EQ(PosPrint(R"({"prtLines":[{"Data":"a"}]})", Printer("POS", "北洋", "58"), driver),
              R"({"Status":false,"errMsg":"打印任务提交失败"})")
        << static_cast<int>(step) << " " << nth;
    for (const auto& doc : spooler.Documents()) EXPECT_EQ(doc.state, MemoryDocument::State::Withdrawn);
    EXPECT_EQ(spooler.opened(), 1);
    EXPECT_EQ(spooler.closed(), 1);
  }
}

TEST_F(PosPrintJob, SettingsReachTheDriver) {
  EXPECT_EQ(PosPrint(R"({"prtLines":[]})", Printer("POS", "芯烨", "76"), driver_), R"({"Status":true})");
  EXPECT_EQ(driver_.PrinterName(), "POS");
  EXPECT_EQ(driver_.PrinterType(), "芯烨");
  EXPECT_EQ(driver_.PaperWidth(), 76);
  // Printing stores the settings in the driver: width 76 gives 40 characters per line, with no
  // leading and three trailing blank lines.
  EXPECT_EQ(driver_.PaperRowByte(), 40);
  EXPECT_EQ(driver_.BeginLineNum(), 0);
  EXPECT_EQ(driver_.EndLineNum(), 3);
}

TEST(PaperWidth, TextReadAsAnInteger) {
  const std::pair<const char*, int> cases[] = {{"58", 58}, {"76", 76}, {"80", 80}, {"", 58},     {"abc", 58},
                                               {"80mm", 58}, {" 80", 58}, {"+80", 80}, {"-1", -1}, {"0", 0},
                                               {"99999999999", 58}};
  // Only a whole string of digits, with an optional leading sign, is read. Empty text, letters, a
  // suffix, a leading space and a value too large for int all give 58.
  for (auto [text, width] : cases) EXPECT_EQ(PaperWidthOf(text), width) << text;
}

TEST(GetPrintSetAnswer, MembersInOrderAsStrings) {
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  struct Case {
    const char* name;
    const char* type;
    const char* pager;
    const char* answer;
  } cases[] = {
      {"POS-58", "通用打印机", "58",
       R"({"PrtName":"POS-58","PrtTypeName":"通用打印机","PrtPaper":"58","tmpRowByte":"32"})"},
      {"P", "北洋", "76", R"({"PrtName":"P","PrtTypeName":"北洋","PrtPaper":"76","tmpRowByte":"40"})"},
      {"P", "北洋", "80", R"({"PrtName":"P","PrtTypeName":"北洋","PrtPaper":"80","tmpRowByte":"46"})"},
      {"", "", "", R"({"PrtName":"","PrtTypeName":"","PrtPaper":"","tmpRowByte":"32"})"},
      {"P", "", "wide", R"({"PrtName":"P","PrtTypeName":"","PrtPaper":"wide","tmpRowByte":"32"})"},
      {"P", "爱普生TM210\\220", "57",
       R"({"PrtName":"P","PrtTypeName":"爱普生TM210\\220","PrtPaper":"57","tmpRowByte":"46"})"},
      {"say \"hi\"\t\x01", "t", "58",
       R"({"PrtName":"say \"hi\"\t\u0001","PrtTypeName":"t","PrtPaper":"58","tmpRowByte":"32"})"},
  };
  for (const auto& c : cases) {
    // The stored texts come back unchanged and JSON-escaped, with tmpRowByte as a string. The
    // count follows PaperWidthOf, so "" and "wide" give 32 while the readable "57" gives 46.
    EXPECT_EQ(GetPrintSet(Printer(c.name, c.type, c.pager), driver), c.answer);
  }
  // Reading the settings never opens a printer.
  EXPECT_EQ(spooler.opened(), 0);
}

TEST(GetPrintSetAnswer, ClosesADocumentLeftOpen) {
  MemorySpooler spooler;
  TKxPosPrint driver(spooler);
  driver.SetPrinterName("POS");
  ASSERT_TRUE(driver.PrinterInit());
  // GetPrintSet ends a document the driver still had open and closes the printer.
  GetPrintSet(Printer("POS", "北洋", "58"), driver);
  EXPECT_FALSE(driver.PrinterOpen());
  EXPECT_EQ(spooler.closed(), 1);
}

}  // namespace
}  // namespace kx
