// Writing one value keeps every other byte of Config.ini and its encoding.
#include <gtest/gtest.h>

#include "shell/settings/shell_settings.h"
#include "test_files.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "shell/settings/posix/system_calls.h"
#endif

namespace kx {
namespace {

#ifndef _WIN32  // the layout of what Windows writes is the system's own business
// A file before and after setting one value, compared byte for byte.
struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

// After writing, the file must match the expected bytes exactly and read back the value that was
// written.
TEST_P(IniWrite, ChangesOnlyTheOneValue) {
  const WriteCase& c = GetParam();
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  test::WriteBytes(path, c.before);
  ASSERT_TRUE(WriteIniString(path, c.section, c.key, c.value).ok);
  EXPECT_EQ(test::ReadBytes(path), c.after);
  EXPECT_EQ(ReadIniString(path, c.section, c.key, "<default>"), c.value);
}

// Holds a comment line, blanks around '=', a UTF-8 value and a blank line, all of which a write
// must leave as they are.
const std::string kShop =
    "; counter 3\r\n"
    "[PrintSet]\r\n"
    "PrtName = POS58\r\n"
    "PrtTypeName=\xE6\x80\x9D\xE6\xA0\xBC\r\n"  // UTF-8 text
    "\r\n"
    "[SysSet]\r\n"
    "PageIndex=https://a.example/\r\n";

// Replacing keeps the key's own spelling and spacing; a new key goes after the section's last key,
// before the blank line; a new section goes at the end, with a newline added first if the file
// lacks one; a new file uses bare LF; and a UTF-8 BOM, GBK or UTF-16LE file keeps its encoding,
// with the value given in UTF-8 stored in that encoding. The last case has an odd byte count, and
// its trailing byte must survive.
const WriteCase kCases[] = {
    {"replace_keeps_spelling_and_blanks", kShop, "printset", "PRTNAME", "XP-80",
     "; counter 3\r\n[PrintSet]\r\nPrtName = XP-80\r\nPrtTypeName=\xE6\x80\x9D\xE6\xA0\xBC\r\n\r\n"
     "[SysSet]\r\nPageIndex=https://a.example/\r\n"},
    {"append_key_to_section", kShop, "PrintSet", "PrtPager", "80",
     "; counter 3\r\n[PrintSet]\r\nPrtName = POS58\r\nPrtTypeName=\xE6\x80\x9D\xE6\xA0\xBC\r\nPrtPager=80\r\n\r\n"
     "[SysSet]\r\nPageIndex=https://a.example/\r\n"},
    {"append_section", "[SysSet]\nPageIndex=x\n", "PrintSet", "PrtName", "P",
     "[SysSet]\nPageIndex=x\n[PrintSet]\nPrtName=P\n"},
    {"append_after_missing_final_newline", "[SysSet]\nPageIndex=x", "PrintSet", "PrtName", "P",
     "[SysSet]\nPageIndex=x\n[PrintSet]\nPrtName=P\n"},
    {"new_file", "", "SysSet", "PageIndex", "file:///a.html", "[SysSet]\nPageIndex=file:///a.html\n"},
    {"utf8_bom_kept", "\xEF\xBB\xBF[S]\r\nK=1\r\n", "S", "K", "\xE6\x94\xB6", "\xEF\xBB\xBF[S]\r\nK=\xE6\x94\xB6\r\n"},
    {"gbk_kept", "[S]\r\nA=\xCA\xD5\xD2\xF8\r\nK=1\r\n", "S", "K", "\xE6\x94\xB6\xE9\x93\xB6",  // 收银
     "[S]\r\nA=\xCA\xD5\xD2\xF8\r\nK=\xCA\xD5\xD2\xF8\r\n"},
    {"utf16le_kept", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0""1\0\r\0\n\0", 22), "S", "K", "\xE6\x94\xB6",
     std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x36\x65\r\0\n\0", 22)},
    {"utf16le_cut_short_keeps_its_last_line",
     std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0""1\0\r\0\n\0X\0=\0""2\0!", 29), "S", "K", "\xE6\x94\xB6",
     std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x36\x65\r\0\n\0X\0=\0""2\0!", 29)},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniWrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

// Builds the file from nothing through the public API, which also runs on Windows; the second
// PrtPager write must replace the first, not add a line.
TEST(IniWriteRoundTrip, EveryKeyOfTheShellReadsBackAfterWriting) {
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  ASSERT_TRUE(WriteIniString(path, "PrintSet", "PrtName", "EPSON TM-T88").ok);
  ASSERT_TRUE(WriteIniString(path, "PrintSet", "PrtTypeName", "TYPE\\1").ok);
  ASSERT_TRUE(WriteIniString(path, "PrintSet", "PrtPager", "80").ok);
  ASSERT_TRUE(WriteIniString(path, "SysSet", "PageIndex", "https://shop.example.com/").ok);
  ASSERT_TRUE(WriteIniString(path, "PrintSet", "PrtPager", "58").ok);
  EXPECT_EQ(ReadIniString(path, "PrintSet", "PrtName", ""), "EPSON TM-T88");
  EXPECT_EQ(ReadIniString(path, "PrintSet", "PrtTypeName", ""), "TYPE\\1");
  EXPECT_EQ(ReadIniString(path, "PrintSet", "PrtPager", ""), "58");
  EXPECT_EQ(ReadIniString(path, "SysSet", "PageIndex", ""), "https://shop.example.com/");
}

// A value that would add lines, and with them a new section, fails as a whole and leaves the file
// byte for byte as it was.
TEST(IniWriteFailure, LineBreaksInAValueAreRefusedAndTheFileKept) {
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  test::WriteBytes(path, "[SysSet]\r\nPageIndex=a\r\n");
  const Result r = WriteIniString(path, "SysSet", "PageIndex", "b\r\n[PrintSet]\r\nPrtName=evil");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Unable to write to " + path);
  EXPECT_EQ(test::ReadBytes(path), "[SysSet]\r\nPageIndex=a\r\n");
}

// A folder that does not exist gives a failure that names the full path.
TEST(IniWriteFailure, AMissingFolderReportsThePath) {
  test::ScratchDir dir;
  const std::string path = dir.file("no/such/folder/Config.ini");
  const Result r = WriteIniString(path, "SysSet", "PageIndex", "x");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Unable to write to " + path);
}

#ifndef _WIN32
// The fake makes the whole-file replace fail with "disk full"; the real table is restored right
// after the call, so the read below and any later test use real calls.
TEST(IniWriteFailure, AFailedReplaceLeavesTheOldFile) {
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  test::WriteBytes(path, "[SysSet]\nPageIndex=old\n");
  auto& calls = sys::Calls();
  calls.set_contents = [](const gchar*, const gchar*, gssize, GFileSetContentsFlags, int, GError** e) -> gboolean {
    g_set_error_literal(e, G_FILE_ERROR, G_FILE_ERROR_NOSPC, "disk full");
    return FALSE;
  };
  const Result r = WriteIniString(path, "SysSet", "PageIndex", "new");
  calls = sys::RealCalls();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Unable to write to " + path);
  EXPECT_EQ(test::ReadBytes(path), "[SysSet]\nPageIndex=old\n");
}

// Root ignores folder permissions, so the test means nothing there and is skipped.
TEST(IniWriteFailure, AReadOnlyFolderReportsFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  test::WriteBytes(path, "[SysSet]\nPageIndex=old\n");
  // Mode 0500 lets the folder be listed and entered but not written, so reading still works while
  // the write must fail.
  chmod(dir.path().c_str(), 0500);
  EXPECT_FALSE(WriteIniString(path, "SysSet", "PageIndex", "new").ok);
  EXPECT_EQ(ReadIniString(path, "SysSet", "PageIndex", ""), "old");
}

// Mode 0640 must survive the write.
TEST(IniWriteFile, KeepsTheFileMode) {
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  test::WriteBytes(path, "[S]\nK=1\n");
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteIniString(path, "S", "K", "2").ok);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

}  // namespace
}  // namespace kx
