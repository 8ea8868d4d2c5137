// What the print settings dialog selects and saves.
#include <gtest/gtest.h>

#include "../settings/test_files.h"
#include "printing/dialog/print_set_model.h"

#ifndef _WIN32
#include "shell/settings/posix/system_calls.h"
#endif

namespace kx {
namespace {

// Builds a record holding only the three print keys, as if read from the stored configuration;
// every other field keeps its default.
TShellSettings Stored(const char* printer, const char* type, const char* paper) {
  TShellSettings s;
  s.PrtName.Assign(printer);
  s.PrtTypeName.Assign(type);
  s.PrtPager.Assign(paper);
  return s;
}

// Both content and order are fixed: the selection indices checked below are positions in these
// lists, so reordering an entry would change which index a stored value selects.
TEST(PrintSetModel, ListsHoldTheDriversTypesAndWidthsInOrder) {
  EXPECT_EQ(PrinterTypeEntries(),
            (std::vector<std::string>{"通用打印机", "爱普生TM210\\220", "佳博GP-76XX", "佳博GP-80XXX",
                                      "思普瑞特SP-POS76II", "北洋", "芯烨", "公达", "研科"}));
  EXPECT_EQ(PaperEntries(), (std::vector<std::string>{"58", "76", "80"}));
}

TEST(PrintSetModel, SelectsStoredValuesIgnoringCase) {
  const std::vector<std::string> printers = {"Office_Laser", "POS-58", "pos-80"};
  // Each stored value is looked up in its own list without regard to letter case: "POS-80" finds
  // "pos-80" at index 2, "佳博gp-76xx" finds the third type entry, and "80" the third paper width.
  const PrintSetSelection s = SelectStored(printers, Stored("POS-80", "佳博gp-76xx", "80"));
  EXPECT_EQ(s.printer, 2);
  EXPECT_EQ(s.type, 2);
  EXPECT_EQ(s.paper, 2);
}

TEST(PrintSetModel, CaseIsIgnoredInEveryScriptThatHasIt) {
  // Printer names as the system lists them; Windows names are often not ASCII.
  const std::vector<std::string> printers = {"Kassendrucker Ä", "ÉPSON Caisse", "Касса-1", "ΘΕΡΜΟ", "收银机"};
  EXPECT_EQ(FindEntry(printers, "kassendrucker ä"), 0);
  EXPECT_EQ(FindEntry(printers, "épson CAISSE"), 1);
  EXPECT_EQ(FindEntry(printers, "КАССА-1"), 2);
  EXPECT_EQ(FindEntry(printers, "θερμο"), 3);
  EXPECT_EQ(FindEntry(printers, "收银机"), 4);
  // Case folding keeps diacritics, so "A" never matches "Ä".
  EXPECT_EQ(FindEntry(printers, "Kassendrucker A"), -1);  // an accent is not case
  // Only whole names match; a prefix gives -1.
  EXPECT_EQ(FindEntry(printers, "收银"), -1);
}

TEST(PrintSetModel, NothingSelectedWhenNothingMatches) {
  // Empty stored values select nothing rather than falling back to the first entry.
  const PrintSetSelection empty = SelectStored({"POS-58"}, Stored("", "", ""));
  EXPECT_EQ(empty.printer, -1);
  EXPECT_EQ(empty.type, -1);
  EXPECT_EQ(empty.paper, -1);
  // A value that is no longer in its list, such as a removed printer or a width of 57, also gives
  // -1 for that list alone.
  const PrintSetSelection gone = SelectStored({"POS-58"}, Stored("Removed", "Unknown", "57"));
  EXPECT_EQ(gone.printer, -1);
  EXPECT_EQ(gone.type, -1);
  EXPECT_EQ(gone.paper, -1);
}

TEST(PrintSetModel, SaveWritesTheThreeKeys) {
  test::ScratchDir dir;
  const std::string ini = dir.file("Config.ini");
  // The file already holds another section, so the test can show that saving the print keys leaves
  // unrelated keys in place.
  test::WriteBytes(ini, "[SysSet]\r\nPageIndex=https://shop.example.com/\r\n");
  TShellSettings record;
  ASSERT_TRUE(SavePrintSet(ini, "POS-58", "北洋", "58", record).ok);
  EXPECT_EQ(ReadIniString(ini, "PrintSet", "PrtName", "-"), "POS-58");
  EXPECT_EQ(ReadIniString(ini, "PrintSet", "PrtTypeName", "-"), "北洋");
  EXPECT_EQ(ReadIniString(ini, "PrintSet", "PrtPager", "-"), "58");
  // The existing SysSet key survives the rewrite of the file.
  EXPECT_EQ(ReadIniString(ini, "SysSet", "PageIndex", "-"), "https://shop.example.com/");
}

TEST(PrintSetModel, NothingSelectedSavesEmptyValues) {
  test::ScratchDir dir;
  const std::string ini = dir.file("Config.ini");
  TShellSettings record;
  ASSERT_TRUE(SavePrintSet(ini, "", "", "", record).ok);
  // Empty selections are written as empty values, not left out: an absent key would return the
  // "<missing>" default instead of "".
  for (const char* key : {"PrtName", "PrtTypeName", "PrtPager"})
    EXPECT_EQ(ReadIniString(ini, "PrintSet", key, "<missing>"), "") << key;
}

#ifndef _WIN32
TEST(PrintSetModel, AFailedWriteStopsTheSaveAndKeepsEarlierKeys) {
  test::ScratchDir dir;
  const std::string ini = dir.file("Config.ini");
  TShellSettings record = Stored("Old", "北洋", "80");
  // Static so the capture-less lambda below can reach it; it is reset here because a static keeps
  // its value between runs.
  static int writes;
  writes = 0;
  // The seam counts whole-file writes and refuses the second. Each key is written by its own
  // write, in the order name, type, paper, so the type write is the one that fails.
  sys::Calls().set_contents = [](const gchar* f, const gchar* c, gssize n, GFileSetContentsFlags fl, int m,
                                 GError** e) -> gboolean {
    if (++writes == 2) return FALSE;  // the type write fails
    return sys::RealCalls().set_contents(f, c, n, fl, m, e);
  };
  const Result r = SavePrintSet(ini, "POS-58", "芯烨", "58", record);
  // The real call table is put back straight after the save, so the reads below and later tests
  // use the real writer.
  sys::Calls() = sys::RealCalls();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Unable to write to " + ini);
  // The name written before the failure stays on disk, and nothing after the failed write is
  // attempted.
  EXPECT_EQ(ReadIniString(ini, "PrintSet", "PrtName", "<missing>"), "POS-58");
  EXPECT_EQ(ReadIniString(ini, "PrintSet", "PrtTypeName", "<missing>"), "<missing>");
  EXPECT_EQ(ReadIniString(ini, "PrintSet", "PrtPager", "<missing>"), "<missing>");
  // On failure the in-memory record keeps its old values.
  EXPECT_EQ(record.PrtName.Text(), "Old") << "the record is not reloaded";
}
#endif

}  // namespace
}  // namespace kx
