// Reading the resident ID card through the stand-in reader and decoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_counter.h"
#include "cards/card_functions.h"

namespace kx {
namespace {

using test::CardCounter;
using Lines = std::vector<std::string>;

// The error answers are compared verbatim; each has Status false and an errMsg text.
const char* const kPortError = R"({"Status":false,"errMsg":"端口打开失败，请检测相应的端口或者重新连接读卡器！"})";
const char* const kNoCardError = R"({"Status":false,"errMsg":"未放卡或者卡未放好，请重新放卡！"})";
const char* const kReadError = R"({"Status":false,"errMsg":"读卡失败！"})";
const char* const kConnectionError = R"({"Status":false,"errMsg":"身份证读卡器连接错误"})";

// Simulator card fields; the expected answer below carries the same values in the same order after
// Status true.
const char* const kCard = R"("card":{"Name":"张三","Sex":"1","Nation":"01","born":"19800101",)"
                          R"("address":"北京市东城区景山前街4号","IDcardno":"11010119800101001X",)"
                          R"("grantdept":"北京市公安局东城分局","UserLifeBegin":"20150101",)"
                          R"("UserLifeEnd":"20350101","reserved":""})";
const char* const kCardAnswer =
    R"({"Status":true,"Name":"张三","Sex":"1","Nation":"01","born":"19800101",)"
    R"("address":"北京市东城区景山前街4号","IDcardno":"11010119800101001X",)"
    R"("grantdept":"北京市公安局东城分局","UserLifeBegin":"20150101",)"
    R"("UserLifeEnd":"20350101","reserved":""})";

// Reader("[2]", kCard) gives "idCardReader":{"ports":[2],"card":{…}}; an empty more leaves only
// the ports.
std::string Reader(const std::string& ports, const std::string& more) {
  return R"("idCardReader":{"ports":)" + ports + (more.empty() ? "" : ",") + more + "}";
}

Lines UsbPortsFailing() {
  Lines lines;
  // Ports 1001 to 1016, each answering 1, give 16 trace lines.
  for (int port = 1001; port <= 1016; ++port) lines.push_back("SDT_OpenPort " + std::to_string(port) + " -> 1");
  return lines;
}

// a is taken by value so the joined list is built on a copy.
Lines Join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The usual good read on USB port 1001 after the port has been opened.
const Lines kGoodReadOn1001 = {
    "SDT_OpenPort 1001 -> 144",
    "SDT_StartFindIDCard 1001 -> 159",
    "SDT_SelectIDCard 1001 -> 144",
    "SDT_ReadBaseMsgToFile 1001 wz.txt zp.wlt -> 144",
    "GetBmp zp.wlt 2 -> 1",
    "SDT_ClosePort 1001 -> 144",
};

class IdCard : public CardCounter {
 protected:
  // Writes "old" into each work file so a test can tell whether the read deleted or replaced it.
  void PlaceOldWorkFiles() {
    for (const char* name : {"wz.txt", "zp.wlt", "zp.bmp"}) test::WriteWholeFile(folder() / name, "old");
  }
  bool OldWorkFilesUntouched() {
    for (const char* name : {"wz.txt", "zp.wlt", "zp.bmp"}) {
      if (test::ReadWholeFile(folder() / name) != "old") return false;
    }
    return true;
  }
  bool Exists(const char* name) { return std::filesystem::exists(folder() / name); }
};

TEST_F(IdCard, WithoutSimulatorFileNoReaderIsAttached) {
  test::SetEnvironment("KX_CARD_SIMULATOR", nullptr);
  // Without KX_CARD_SIMULATOR no port opens, so the answer is the port error.
  EXPECT_EQ(GetIDCard(), kPortError);
}

TEST_F(IdCard, NoReaderTriesTheSixteenUsbPortsThenBothSerialPortsAndClosesNothing) {
  Simulate(Reader("[]", ""));
  PlaceOldWorkFiles();
  // With an empty port list every open fails, 16 USB ports then serial ports 1 and 2 for 18 lines;
  // as nothing opened there is no close and the work files stay as they were.
  EXPECT_EQ(GetIDCard(), kPortError);
  EXPECT_EQ(Trace(), Join(UsbPortsFailing(), {"SDT_OpenPort 1 -> 1", "SDT_OpenPort 2 -> 1"}));
  EXPECT_TRUE(OldWorkFilesUntouched());
}

TEST_F(IdCard, ReaderOnSerialPort2OnlyIsFoundLastAndTheDecoderIsToldSerial) {
  Simulate(Reader("[2]", kCard));
  // The reader is found only after all 16 USB ports and serial port 1 fail, and GetBmp's second
  // argument is 1 here against 2 on a USB port.
  EXPECT_EQ(GetIDCard(), kCardAnswer);
  EXPECT_EQ(Trace(), Join(UsbPortsFailing(), {
                                                 "SDT_OpenPort 1 -> 1",
                                                 "SDT_OpenPort 2 -> 144",
                                                 "SDT_StartFindIDCard 2 -> 159",
                                                 "SDT_SelectIDCard 2 -> 144",
                                                 "SDT_ReadBaseMsgToFile 2 wz.txt zp.wlt -> 144",
                                                 "GetBmp zp.wlt 1 -> 1",
                                                 "SDT_ClosePort 2 -> 144",
                                             }));
}

TEST_F(IdCard, FirstUsbPortThatOpensIsUsedAndTheDecoderIsToldUsb) {
  Simulate(Reader("[1009, 1016, 1]", kCard));
  EXPECT_EQ(GetIDCard(), kCardAnswer);
  const Lines trace = Trace();
  ASSERT_EQ(trace.size(), 14u);
  EXPECT_EQ(trace[7], "SDT_OpenPort 1008 -> 1");
  EXPECT_EQ(trace[8], "SDT_OpenPort 1009 -> 144");
  EXPECT_EQ(trace[12], "GetBmp zp.wlt 2 -> 1");
  EXPECT_EQ(trace[13], "SDT_ClosePort 1009 -> 144");
  EXPECT_TRUE(Exists("wz.txt") && Exists("zp.wlt") && Exists("zp.bmp"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(IdCard, OneFailedFindOrSelectIsRetriedOnce) {
  Simulate(Reader("[1001]", std::string(kCard) + R"(,"findFailures":1,"selectFailures":1)"));
  EXPECT_EQ(GetIDCard(), kCardAnswer);
  // findFailures and selectFailures of 1 each add one failing call before the one that succeeds,
  // giving eight lines instead of six.
  EXPECT_EQ(Trace(), (Lines{
                         "SDT_OpenPort 1001 -> 144",
                         "SDT_StartFindIDCard 1001 -> 128",
                         "SDT_StartFindIDCard 1001 -> 159",
                         "SDT_SelectIDCard 1001 -> 129",
                         "SDT_SelectIDCard 1001 -> 144",
                         "SDT_ReadBaseMsgToFile 1001 wz.txt zp.wlt -> 144",
                         "GetBmp zp.wlt 2 -> 1",
                         "SDT_ClosePort 1001 -> 144",
                     }));
}

struct FailureRow {
  const char* name;
  std::string reader_members;
  const char* answer;
  Lines trace;
  // True when the failure comes before the work files are cleared.
  bool old_files_kept;
};

class IdCardFailure : public IdCard, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(IdCardFailure, AnswersTheErrorTextClosesThePortAndDeletesOnlyAfterSelection) {
  const FailureRow& row = GetParam();
  Simulate(Reader("[1001]", row.reader_members));
  PlaceOldWorkFiles();
  EXPECT_EQ(GetIDCard(), row.answer);
  EXPECT_EQ(Trace(), row.trace);
  // Rows failing at find or select keep the old files; once a card is selected the work files are
  // cleared, so wz.txt is gone and the other two no longer read "old".
  if (row.old_files_kept) {
    EXPECT_TRUE(OldWorkFilesUntouched());
  } else {
    EXPECT_FALSE(Exists("wz.txt"));
    EXPECT_NE(test::ReadWholeFile(folder() / "zp.wlt"), "old");
    EXPECT_NE(test::ReadWholeFile(folder() / "zp.bmp"), "old");
  }
  EXPECT_TRUE(messages_.empty());
}

// NoCard and CardNotSelected try find or select twice before closing; ReadFails closes after the
// failed read; a good read whose text file is missing still closes the port but answers the
// connection error.
INSTANTIATE_TEST_SUITE_P(
    Table, IdCardFailure,
    ::testing::Values(
        FailureRow{"NoCard", "", kNoCardError,
                   {"SDT_OpenPort 1001 -> 144", "SDT_StartFindIDCard 1001 -> 128", "SDT_StartFindIDCard 1001 -> 128",
                    "SDT_ClosePort 1001 -> 144"},
                   true},
        FailureRow{"CardNotSelected", std::string(kCard) + R"(,"selectFailures":2)", kReadError,
                   {"SDT_OpenPort 1001 -> 144", "SDT_StartFindIDCard 1001 -> 159", "SDT_SelectIDCard 1001 -> 129",
                    "SDT_SelectIDCard 1001 -> 129", "SDT_ClosePort 1001 -> 144"},
                   true},
        FailureRow{"ReadFails", std::string(kCard) + R"(,"readFails":true)", kReadError,
                   {"SDT_OpenPort 1001 -> 144", "SDT_StartFindIDCard 1001 -> 159", "SDT_SelectIDCard 1001 -> 144",
                    "SDT_ReadBaseMsgToFile 1001 wz.txt zp.wlt -> 65", "SDT_ClosePort 1001 -> 144"},
                   false},
        FailureRow{"TextFileMissingAfterGoodRead", std::string(kCard) + R"(,"writeTextFile":false)", kConnectionError,
                   kGoodReadOn1001, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecoderRow {
  int answer;
  const char* message;  // nullptr: none shown
};

class IdCardDecoder : public IdCard, public ::testing::WithParamInterface<DecoderRow> {};

TEST_P(IdCardDecoder, ProblemIsShownWhileThePortIsOpenAndTheReadStillSucceeds) {
  const DecoderRow& row = GetParam();
  // decoderAnswer sets what GetBmp returns; a message is shown while the port is still open, which
  // trace_so_far shows by ending at GetBmp.
  Simulate(Reader("[1001]", std::string(kCard) + R"(,"decoderAnswer":)" + std::to_string(row.answer)));
  EXPECT_EQ(GetIDCard(), kCardAnswer);
  if (row.message == nullptr) {
    EXPECT_TRUE(messages_.empty());
  } else {
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, row.message);
    EXPECT_EQ(messages_[0].caption, "提示");
    ASSERT_FALSE(messages_[0].trace_so_far.empty());
    EXPECT_EQ(messages_[0].trace_so_far.back(), "GetBmp zp.wlt 2 -> " + std::to_string(row.answer));
  }
  // Whatever the decoder answered, the port is closed last and the card data is still returned.
  EXPECT_EQ(Trace().back(), "SDT_ClosePort 1001 -> 144");
}

// Answers 0, -1 to -4 and -6 each show their own text; -5 and 2 show nothing.
INSTANTIATE_TEST_SUITE_P(Table, IdCardDecoder,
                         ::testing::Values(DecoderRow{0, "调用sdtapi.dll错误！"}, DecoderRow{-1, "相片解码错误！"},
                                           DecoderRow{-2, "wlt文件后缀错误！"}, DecoderRow{-3, "wlt文件打开错误！"},
                                           DecoderRow{-4, "wlt文件格式错误！"}, DecoderRow{-6, "设备连接错误！"},
                                           DecoderRow{-5, nullptr}, DecoderRow{2, nullptr}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so -1
                           // becomes "AnswerMinus1" and 2 becomes "Answer2".
                           return "Answer" + std::string(info.param.answer < 0 ? "Minus" : "") +
                                  std::to_string(info.param.answer < 0 ? -info.param.answer : info.param.answer);
                         });

#ifndef _WIN32  // a C++ exception cannot cross the stand-in DLL's boundary there
TEST_F(IdCard, DecoderFailingWithAnExceptionIsSilentAndTheReadSucceeds) {
  Simulate(Reader("[1001]", std::string(kCard) + R"(,"decoderRaises":true)"));
  EXPECT_EQ(GetIDCard(), kCardAnswer);
  EXPECT_TRUE(messages_.empty());
  const auto trace = Trace();
  ASSERT_GE(trace.size(), 2u);
  // The throwing decoder is logged as "raises" and the exception swallowed: no message, card data
  // returned, port closed afterwards.
  EXPECT_EQ(trace[trace.size() - 2], "GetBmp zp.wlt 2 raises");
  EXPECT_EQ(trace.back(), "SDT_ClosePort 1001 -> 144");
}
#endif

#ifndef _WIN32  // as above
TEST_F(IdCard, ReaderLibraryFailingWithAnExceptionGivesTheConnectionError) {
  Simulate(Reader("[1001]", std::string(kCard) + R"(,"readRaises":true)"));
  // An exception from the read call itself comes back as the connection error instead of leaving
  // GetIDCard.
  EXPECT_EQ(GetIDCard(), kConnectionError);
  EXPECT_TRUE(messages_.empty());
  // The failure came from the library itself: the port is left as it is.
  EXPECT_EQ(Trace().back(), "SDT_ReadBaseMsgToFile 1001 wz.txt zp.wlt raises");
}
#endif

TEST_F(IdCard, WithoutAPrivateWorkFolderTheReaderIsNotTouched) {
  Simulate(Reader("[1001]", kCard));
  // With reads disallowed the call answers the connection error without any library call, so the
  // trace stays empty.
  AllowIdCardReads(false);
  const std::string answer = GetIDCard();
  // Reads are allowed again before the checks, and the last call shows the same setup then
  // succeeds.
  AllowIdCardReads(true);
  EXPECT_EQ(answer, kConnectionError);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(GetIDCard(), kCardAnswer);
}

TEST_F(IdCard, OldBitmapIsDeletedBeforeTheReadEvenWhenTheDecoderMakesNone) {
  // Decoder answer -1 makes no bitmap, so a missing zp.bmp shows the old one was deleted before
  // the read; wz.txt and zp.wlt are replaced by the read.
  Simulate(Reader("[1001]", std::string(kCard) + R"(,"decoderAnswer":-1)"));
  PlaceOldWorkFiles();
  EXPECT_EQ(GetIDCard(), kCardAnswer);
  EXPECT_FALSE(Exists("zp.bmp"));
  EXPECT_NE(test::ReadWholeFile(folder() / "wz.txt"), "old");
  EXPECT_NE(test::ReadWholeFile(folder() / "zp.wlt"), "old");
}

TEST_F(IdCard, FullLengthFieldsAreWholeEmptyFieldsEmptyAndBlanksKept) {
  // Trailing blanks, an empty Nation and full-length address and grantdept all come back exactly
  // as stored.
  Simulate(Reader("[1001]", R"("card":{"Name":"欧阳娜娜  ","Sex":"2","Nation":"",)"
                            R"("born":"20000229","address":"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五",)"
                            R"("IDcardno":"110101200002290028","grantdept":"甲乙丙丁戊己庚辛壬癸子丑寅卯辰",)"
                            R"("UserLifeBegin":"20200101","UserLifeEnd":"长期      ","reserved":" "})"));
  EXPECT_EQ(GetIDCard(),
            R"({"Status":true,"Name":"欧阳娜娜  ","Sex":"2","Nation":"","born":"20000229",)"
            R"("address":"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五",)"
            R"("IDcardno":"110101200002290028","grantdept":"甲乙丙丁戊己庚辛壬癸子丑寅卯辰",)"
            R"("UserLifeBegin":"20200101","UserLifeEnd":"长期      ","reserved":" "})");
}

TEST_F(IdCard, ShortTextFileLeavesTheRestOfTheRecordZero) {
  // 256 bytes are 128 code units: the reserved field (from unit 110) keeps 18.
  Simulate(Reader("[1001]", R"("textFileBytes":256,"card":{"Name":"李四","IDcardno":"110101198001010011",)"
                            R"("reserved":"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"})"));
  // Fields lying past the file's 256 bytes read as zero and come back empty; only Name, IDcardno
  // and the start of reserved keep text.
  EXPECT_EQ(GetIDCard(), R"({"Status":true,"Name":"李四","Sex":"","Nation":"","born":"","address":"",)"
                         R"("IDcardno":"110101198001010011","grantdept":"","UserLifeBegin":"","UserLifeEnd":"",)"
                         R"("reserved":"ABCDEFGHIJKLMNOPQR"})");
  // The short text file is left at 256 bytes after the read.
  EXPECT_EQ(std::filesystem::file_size(folder() / "wz.txt"), 256u);
}

TEST_F(IdCard, ValueEndsAtTheFirstZeroUnit) {
  Simulate(Reader("[1001]", R"("card":{"Name":"王\u0000五","address":"\u0000somewhere"})"));
  const std::string answer = GetIDCard();
  EXPECT_NE(answer.find(R"("Name":"王","Sex")"), std::string::npos) << answer;
  EXPECT_NE(answer.find(R"("address":"","IDcardno")"), std::string::npos) << answer;
}

TEST_F(IdCard, QuoteBackslashAndControlCharactersInAValueKeepTheAnswerValidJson) {
  Simulate(Reader("[1001]", R"("card":{"Name":"A\"B\\C","address":"line1\nline2\u0001"})"));
  const std::string answer = GetIDCard();
  EXPECT_NE(answer.find(R"("Name":"A\"B\\C","Sex")"), std::string::npos) << answer;
  EXPECT_NE(answer.find(R"("address":"line1\nline2\u0001","IDcardno")"), std::string::npos) << answer;
}

}  // namespace
}  // namespace kx
