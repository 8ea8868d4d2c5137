// Reading Config.ini as the Windows profile functions read it.
#include <gtest/gtest.h>

#include "shell/settings/shell_settings.h"
#include "test_files.h"

namespace kx {
namespace {

// One row of the table: the bytes written to Config.ini, what to look up, and the value expected,
// or "<default>" when nothing should match.
struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  const char* expected;
};

// Makes gtest print only the case name instead of the raw bytes of the case.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

// Each case gets a fresh folder, so no file from another case can answer the lookup.
TEST_P(IniRead, FindsTheValueTheProfileFunctionsWouldFind) {
  const ReadCase& c = GetParam();
  test::ScratchDir dir;
  const std::string path = dir.file("Config.ini");
  test::WriteBytes(path, c.file);
  EXPECT_EQ(ReadIniString(path, c.section, c.key, "<default>"), c.expected);
}

// UTF-16LE text with a BOM, built from ASCII (enough for structure tests).
std::string Utf16(const std::string& ascii) {
  // Byte-order mark FF FE, then each ASCII byte followed by a zero byte, low byte first; "K="
  // gives FF FE 4B 00 3D 00.
  std::string out = "\xFF\xFE";
  for (char ch : ascii) {
    out += ch;
    out += '\0';
  }
  return out;
}

// The rules these cases fix: section and key match without regard to case, blanks and tabs are
// trimmed, one pair of matching quotes is stripped, the first key in the first matching section
// wins, a repeated section is never searched, and values come back as UTF-8 whatever the file's
// encoding. Strings with embedded zero bytes are given an explicit length.
const ReadCase kCases[] = {
    {"plain", "[PrintSet]\nPrtName=POS58\n", "PrintSet", "PrtName", "POS58"},
    {"crlf", "[PrintSet]\r\nPrtName=POS58\r\nPrtPager=58\r\n", "PrintSet", "PrtPager", "58"},
    {"section_case", "[printset]\nPrtName=A\n", "PRINTSET", "PrtName", "A"},
    {"key_case", "[PrintSet]\nprtname=A\n", "PrintSet", "PRTNAME", "A"},
    {"blanks_around", "  [ PrintSet ]  \n  PrtName  =   A B  \n", "PrintSet", "PrtName", "A B"},
    {"tabs_around", "[PrintSet]\n\tPrtName\t=\tA\t\n", "PrintSet", "PrtName", "A"},
    {"double_quotes", "[S]\nK=\"  quoted  \"\n", "S", "K", "  quoted  "},
    {"single_quotes", "[S]\nK='x'\n", "S", "K", "x"},
    {"unmatched_quote", "[S]\nK=\"x\n", "S", "K", "\"x"},
    {"first_key_wins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
    {"first_section_wins", "[S]\nK=1\n[S]\nK=2\n", "S", "K", "1"},
    {"key_in_later_duplicate_section", "[S]\nA=1\n[T]\n[S]\nK=2\n", "S", "K", "<default>"},
    {"comment_line", "[S]\n;K=1\nK=2\n", "S", "K", "2"},
    {"hash_comment", "[S]\n#K=1\n", "S", "K", "<default>"},
    {"outside_sections", "K=1\n[S]\nX=2\n", "S", "K", "<default>"},
    {"other_section", "[A]\nK=1\n[S]\n", "S", "K", "<default>"},
    {"missing_key", "[S]\nX=1\n", "S", "K", "<default>"},
    {"empty_value", "[S]\nK=\n", "S", "K", ""},
    {"value_with_equals", "[S]\nK=a=b\n", "S", "K", "a=b"},
    {"no_trailing_newline", "[S]\nK=v", "S", "K", "v"},
    {"url_value", "[SysSet]\nPageIndex=https://shop.example.com/a?b=c\n", "SysSet", "PageIndex",
     "https://shop.example.com/a?b=c"},
    {"utf8_bom", "\xEF\xBB\xBF[S]\r\nK=v\r\n", "S", "K", "v"},
#ifndef _WIN32  // Windows reads 8-bit files without a BOM in its own ANSI code page
    {"utf8", "[S]\nK=\xE6\x94\xB6\xE9\x93\xB6\n", "S", "K", "\xE6\x94\xB6\xE9\x93\xB6"},
    {"gbk", "[S]\r\nK=\xCA\xD5\xD2\xF8\r\n", "S", "K", "\xE6\x94\xB6\xE9\x93\xB6"},  // 收银
    {"gbk_trail_byte_is_bracket", "[S]\nK=\xB0\x5D\n", "S", "K", "\xE7\x99\xA9"},  // a GBK character whose second byte is ']'
#endif
    {"utf16le", Utf16("[S]\r\nK=v\r\n"), "S", "K", "v"},
    {"utf16le_chinese", std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\x36\x65\xF6\x94\n\0", 20), "S", "K",
     "\xE6\x94\xB6\xE9\x93\xB6"},
    {"empty_file", "", "S", "K", "<default>"},
};

// The case name becomes the name of the test, so a failure points at its row.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that does not exist is no error; the caller's default comes back unchanged.
TEST(IniReadFile, MissingFileGivesTheDefault) {
  test::ScratchDir dir;
  EXPECT_EQ(ReadIniString(dir.file("absent.ini"), "SysSet", "PageIndex", "file:///KXExtension.html"),
            "file:///KXExtension.html");
}

}  // namespace
}  // namespace kx
