// The KXExt operations without an engine: the function table, what each
// operation answers and which message each forwarding operation sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "extension/operations/forwarding.h"
#include "extension/operations/function_table.h"
#include "extension/operations/page_operations.h"
#include "shell/settings/shell_settings.h"
#include "tests/unit/settings/test_files.h"

namespace kx {
namespace {

// The sink captures this, so a Sent must outlive any use of its sink.
struct Sent {
  std::vector<ProcessMessage> messages;
  SendToBrowser sink() {
    return [this](const ProcessMessage& m) { messages.push_back(m); };
  }
};

// An unknown name yields a text rather than nullopt, so the tests can tell a failed lookup from an
// operation that answers nothing.
std::optional<std::string> Call(const char* name, std::vector<std::string> args, Sent& sent) {
  const auto entry = FindFunction(name);
  if (!entry) return "(no such function)";
  return RunOperation(entry->operation, args, sent.sink());
}

TEST(FunctionTable, ElevenFunctionsInOrderWithTheirParameterCounts) {
  std::vector<std::pair<std::string, std::size_t>> table;
  for (const auto& e : kFunctionTable) table.emplace_back(std::string(e.name), e.parameter_count);
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"Test", 1},        {"PosPrint", 1}, {"GetPrintSet", 0}, {"GetIDCard", 0},   {"GetAppPath", 0}, {"OpenCapture", 2},
      {"GetICCard", 0},   {"FPinit", 2},   {"FPreg", 1},       {"FPindentify", 1}, {"FPend", 0},
  };
  EXPECT_EQ(table, expected);
  for (const auto& e : kFunctionTable) {
    // The parameter names are one comma-separated text: the count is commas plus one, or zero when
    // empty. Lookup is case-sensitive.
    const std::size_t names = e.parameters.empty() ? 0 : 1 + std::count(e.parameters.begin(), e.parameters.end(), ',');
    EXPECT_EQ(names, e.parameter_count) << e.name;
  }
  EXPECT_FALSE(FindFunction("test").has_value());
  EXPECT_FALSE(FindFunction("$g").has_value());
}

TEST(PageOperations, TestAnswersTheGreetingFollowedByItsText) {
  Sent sent;
  EXPECT_EQ(Call("Test", {"abc"}, sent), "Hello from KXExt:abc");
  EXPECT_EQ(Call("Test", {""}, sent), "Hello from KXExt:");
  // An embedded NUL is kept: 17 greeting characters plus 3 argument bytes make 20.
  EXPECT_EQ(Call("Test", {std::string("a\0b", 3)}, sent), std::string("Hello from KXExt:a\0b", 20));
  EXPECT_TRUE(sent.messages.empty());
}

// The recording device functions answer with their own name and argument, which shows each
// argument arrived unchanged; none of them sends a message.
TEST(PageOperations, DeviceFunctionsGetTheirArgumentsUnchanged) {
  Sent sent;
  EXPECT_EQ(Call("PosPrint", {"{\"prtLines\":[]}"}, sent), "PosPrint({\"prtLines\":[]})");
  EXPECT_EQ(Call("GetPrintSet", {}, sent), "GetPrintSet()");
  EXPECT_EQ(Call("GetIDCard", {}, sent), "GetIDCard()");
  EXPECT_EQ(Call("GetICCard", {}, sent), "GetICCard()");
  EXPECT_TRUE(sent.messages.empty());
}

TEST(PageOperations, GetAppPathReadsTheSharedBlock) {
  UseSharedBlockName(test::UniqueBlockName());
  // Before CreateSharedBlock there is nothing to read, so the answer is empty. After
  // PublishSettings it is the AppPath stored in the block.
  EXPECT_EQ(GetAppPath(), "");  // no browser process: nothing to read
  ASSERT_TRUE(CreateSharedBlock());
  TShellSettings settings;
  settings.AppPath.Assign("/opt/kx/");
  settings.PageIndex.Assign("https://shop.example.com/");
  ASSERT_TRUE(PublishSettings(settings));
  Sent sent;
  EXPECT_EQ(Call("GetAppPath", {}, sent), "/opt/kx/");
  CloseSharedBlock();
  UseSharedBlockName("");
}

TEST(FingerprintVersion, OnlyNineAndTenPassUnchanged) {
  struct Case {
    const char* given;
    const char* sent;
  };
  // Only exactly "10" and "9" pass unchanged; anything else, including spacing, a leading zero or
  // an empty text, becomes "9".
  const Case cases[] = {{"10", "10"}, {"9", "9"},  {"11", "9"},  {"09", "9"},  {" 10", "9"},
                        {"10 ", "9"}, {"", "9"},   {"9.0", "9"}, {"ten", "9"}, {"1", "9"}};
  for (const auto& c : cases) EXPECT_EQ(FingerprintVersion(c.given), c.sent) << '"' << c.given << '"';
}

TEST(PageOperations, ForwardingFunctionsSendOneMessageEach) {
  struct Case {
    const char* function;
    std::vector<std::string> args;
    std::optional<std::string> answer;
    const char* name;
    std::vector<std::string> entries;
  };
  // OpenCapture answers an empty text and forwards its arguments as given. FPinit swaps them so
  // the callback name goes first, with the version normalized. The other operations answer
  // nullopt, and every message is marked as having an argument list, even an empty one.
  const Case cases[] = {
      {"OpenCapture", {"not a number", ""}, "", "MsgOpenCapture", {"not a number", ""}},
      {"FPinit", {"10", "onInit"}, std::nullopt, "MsgFPinit", {"onInit", "10"}},
      {"FPinit", {"11", "onInit"}, std::nullopt, "MsgFPinit", {"onInit", "9"}},
      {"FPreg", {"onReg"}, std::nullopt, "MsgFPreg", {"onReg"}},
      {"FPindentify", {""}, std::nullopt, "MsgFPindentify", {""}},
      {"FPend", {}, std::nullopt, "MsgFPend", {}},
  };
  for (const auto& c : cases) {
    Sent sent;
    EXPECT_EQ(Call(c.function, c.args, sent), c.answer) << c.function;
    ASSERT_EQ(sent.messages.size(), 1u) << c.function;
    EXPECT_EQ(sent.messages[0].name, c.name);
    EXPECT_EQ(sent.messages[0].args, c.entries) << c.function;
    EXPECT_TRUE(sent.messages[0].has_args);
  }
}

TEST(PageOperations, ForwardingWithoutAPageStillAnswers) {
  // With no sink no message goes out, but the answers are the same as with one.
  EXPECT_EQ(RunOperation(Operation::OpenCapture, {"1", "cb"}, nullptr), "");
  EXPECT_EQ(RunOperation(Operation::FPend, {}, nullptr), std::nullopt);
}

}  // namespace
}  // namespace kx
