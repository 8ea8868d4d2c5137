// Reading the IC card text through the stand-in library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_counter.h"
#include "cards/card_functions.h"

namespace kx {
namespace {

using test::CardCounter;
using Lines = std::vector<std::string>;

// The failure answer: Status false with an empty CardNum.
const char* const kFailure = R"({"Status":false,"CardNum":""})";
// A complete read: open, read with the value the open returned, then close.
const Lines kOpenReadClose = {"RF_open -> 53", "RF_readIC 53", "RF_close"};
// A read that stops after RF_readIC, with no close.
const Lines kOpenReadOnly = {"RF_open -> 53", "RF_readIC 53"};

class IcCard : public CardCounter {
 protected:
  // Nests members under icCardReader: Reader("\"codePage\":936") writes
  // {"trace":"…","icCardReader":{"codePage":936}}.
  void Reader(const std::string& members) { Simulate(R"("icCardReader":{)" + members + "}"); }
};

struct TextRow {
  const char* name;
  const char* members;
  const char* answer;
};

// The fixture supplies the scratch folder and Reader, WithParamInterface supplies the rows.
class IcCardText : public IcCard, public ::testing::WithParamInterface<TextRow> {};

TEST_P(IcCardText, IsConvertedFromItsRecordedCodePage) {
  Reader(GetParam().members);
  // The text is converted from the row's code page and escaped into CardNum, and each successful
  // read closes the reader.
  EXPECT_EQ(GetICCard(), GetParam().answer);
  EXPECT_EQ(Trace(), kOpenReadClose);
}

// The length row reads only 3 of the 5 bytes, giving "123"; the quote and backslash come back as
// \" and \\.
INSTANTIATE_TEST_SUITE_P(
    Table, IcCardText,
    ::testing::Values(
        TextRow{"Gbk", R"("codePage":936,"textHex":"d6d0cec4 30303132")", R"({"Status":true,"CardNum":"中文0012"})"},
        TextRow{"Big5", R"("codePage":950,"textHex":"a4a4a4e5")", R"({"Status":true,"CardNum":"中文"})"},
        TextRow{"Utf8", R"("codePage":65001,"textHex":"e4b8ad31")", R"({"Status":true,"CardNum":"中1"})"},
        TextRow{"WesternEuropean", R"("codePage":1252,"textHex":"80e9")", R"({"Status":true,"CardNum":"€é"})"},
        TextRow{"Empty", R"("codePage":936,"textHex":"")", R"({"Status":true,"CardNum":""})"},
        TextRow{"QuoteAndBackslash", R"("codePage":936,"textHex":"31225c32")", R"({"Status":true,"CardNum":"1\"\\2"})"},
        TextRow{"ShorterLengthThanTheText", R"("codePage":936,"textHex":"3132333435","length":3)",
                R"({"Status":true,"CardNum":"123"})"},
        TextRow{"TextFromTheSimulatorInItsCodePage", R"("codePage":936,"text":"卡号8")",
                R"({"Status":true,"CardNum":"卡号8"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero reference is taken as an empty text rather than a failure, and the reader is still
// closed.
TEST_F(IcCard, ZeroReferenceIsAnEmptyText) {
  Reader(R"("answer":"zeroReference")");
  EXPECT_EQ(GetICCard(), R"({"Status":true,"CardNum":""})");
  EXPECT_EQ(Trace(), kOpenReadClose);
}

TEST_F(IcCard, WithoutAnIcReaderTheLibraryHandsBackAnEmptyText) {
  // With no icCardReader member, and then with no simulator file at all, the read still succeeds
  // with an empty CardNum.
  Simulate("");
  EXPECT_EQ(GetICCard(), R"({"Status":true,"CardNum":""})");
  test::SetEnvironment("KX_CARD_SIMULATOR", nullptr);
  EXPECT_EQ(GetICCard(), R"({"Status":true,"CardNum":""})");
}

struct StrayRow {
  const char* name;
  const char* members;
};

class IcCardStray : public IcCard, public ::testing::WithParamInterface<StrayRow> {};

// The process survives, the answer is the failure text, and the reader is
// not closed: nothing after the failing step runs.
TEST_P(IcCardStray, UnreadableMemoryFailsTheReadWithoutHarm) {
  Reader(GetParam().members);
  EXPECT_EQ(GetICCard(), kFailure);
  EXPECT_EQ(Trace(), kOpenReadOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IcCardStray,
    ::testing::Values(StrayRow{"AnswerAddress", R"("answer":"strayAddress")"},
                      StrayRow{"Reference", R"("answer":"strayReference")"},
                      StrayRow{"LengthRunningIntoAnUnreadablePage", R"("textHex":"313233","length":5000)"},
                      StrayRow{"LengthFarBeyondTheText", R"("textHex":"313233","length":2000000000)"},
                      StrayRow{"NegativeLength", R"("textHex":"313233","length":-1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the stray reads, a bad code page fails after the library call has returned, so the reader
// is closed before the failure is answered.
TEST_F(IcCard, UnknownCodePageFailsTheReadAfterClosingTheReader) {
  Reader(R"("codePage":12345,"textHex":"3132")");
  EXPECT_EQ(GetICCard(), kFailure);
  EXPECT_EQ(Trace(), kOpenReadClose);
}

TEST_F(IcCard, LongTextIsCopiedWhole) {
  // Longer than one piece of the copy, ending right before an unreadable page.
  const std::string digits(150000, '7');
  std::string hex;
  // 150000 characters become 300000 hex digits, "37" for each byte.
  for (std::size_t i = 0; i < digits.size(); ++i) hex += "37";
  Reader(R"("codePage":936,"textHex":")" + hex + "\"");
  EXPECT_EQ(GetICCard(), R"({"Status":true,"CardNum":")" + digits + "\"}");
}

}  // namespace
}  // namespace kx
